/*
 * Converts USSD replies and requests between the device's coded forms and readable text.
 * Decoder_Reponse picks a decoding from the number after the quoted text (68 or 72) or, failing
 * that, from the caller's mode. It extracts the quoted text with Extraire_Texte_USSD and decodes
 * it, either as packed 7-bit GSM septets through the default alphabet and its escape table, or as
 * 2- and 4-digit hex groups. Those tables keep a chosen set of code points and turn the rest into
 * spaces. Coder_Requete packs requests into GSM septets for modes 2 and 7, and the Get_ functions
 * read the numbers of +CSQ and +CBC replies.
 */
#include "modem/ussd.h"

#include <QVector>

namespace {

// GSM default alphabet, each position as its Latin-1 character. The Greek capitals have no
// Latin-1 form and give U+0000; position 27 is the escape to the extension table.
const char16_t Alphabet_GSM[128] = {
    u'@', 0x00A3, u'$', 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC,
    0x00F2, 0x00C7, 0x000A, 0x00D8, 0x00F8, 0x000D, 0x00C5, 0x00E5,
    0x0000, u'_', 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x001B, 0x00C6, 0x00E6, 0x00DF, 0x00C9,
    u' ', u'!', u'"', u'#', 0x00A4, u'%', u'&', u'\'',
    u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
    u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    0x00A1, u'A', u'B', u'C', u'D', u'E', u'F', u'G',
    u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W',
    u'X', u'Y', u'Z', 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,
    0x00BF, u'a', u'b', u'c', u'd', u'e', u'f', u'g',
    u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w',
    u'x', u'y', u'z', 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,
};

constexpr int Echappement = 27;

// Characters reached through the escape, with their extension positions.
struct Extension
{
    int position;
    char16_t caractere;
};
const Extension Table_Extension[] = {
    {10, 0x000C}, {20, u'^'}, {40, u'{'}, {41, u'}'}, {47, u'\\'},
    {60, u'['}, {61, u'~'}, {62, u']'}, {64, u'|'}, {101, 0x00A4},
};

QChar Caractere_Extension(int position)
{
    for (const Extension &e : Table_Extension)
        if (e.position == position)
            return QChar(e.caractere);
    // A position without an entry gives the character whose code is the position itself.
    return QChar(char16_t(position));
}

bool Est_Greque(int position)
{
    // These are the positions whose entry in Alphabet_GSM is U+0000.
    return position == 16 || (position >= 18 && position <= 26);
}

int Valeur_Hex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// A table group: exactly two or four upper-case hexadecimal digits, else -1.
int Groupe_Hex(const QString &groupe, int longueur)
{
    if (groupe.size() != longueur)
        return -1;
    int v = 0;
    for (QChar c : groupe) {
        // Lower-case digits are refused, so "e9" gives -1 and the entry tables turn it into a
        // space.
        if (c.isLower())
            return -1;
        const int d = Valeur_Hex(c);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

bool Pas_Hexadecimal(const QString &texte)
{
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        if ((u >= 'G' && u <= 'Z') || (u >= 'g' && u <= 'z'))
            return true;
    }
    // Hex never contains G to Z, and "CBC" is made only of hex letters, so a battery reply is
    // caught by name. In either case the text comes back undecoded.
    return texte.contains(QLatin1String("CBC"));
}

QString Entree_8bits(const QString &groupe)
{
    const int v = Groupe_Hex(groupe, 2);
    if (v >= 0x20 && v <= 0x7E)
        return QString(QChar(char16_t(v)));
    // Printable ASCII and these Latin-1 ranges keep their code; the switch maps 0xE7 to 0xE9 to
    // upper-case letters and 0x0A to CR LF. For example "41" gives "A", "E9" gives "É", and
    // anything else gives a space.
    if ((v >= 0xC0 && v <= 0xCF) || (v >= 0xE0 && v <= 0xE6) || (v >= 0xEA && v <= 0xEF))
        return QString(QChar(char16_t(v)));
    switch (v) {
    case 0xE7: return QStringLiteral("Ç");
    case 0xE8: return QStringLiteral("È");
    case 0xE9: return QStringLiteral("É");
    case 0xA0: return QStringLiteral("Â");
    case 0x0A: return QStringLiteral("\r\n");
    default: return QStringLiteral(" ");
    }
}

QString Entree_UCS2(const QString &groupe)
{
    const int v = Groupe_Hex(groupe, 4);
    // This follows the same scheme as Entree_8bits over four digits, with more ranges kept. For
    // example "0041" gives "A", "0645" is kept, "00E9" gives "É", and anything unlisted gives a
    // space.
    if ((v >= 0x0020 && v <= 0x007E) || (v >= 0x00C0 && v <= 0x00CF) || (v >= 0x00E0 && v <= 0x00E6)
        || (v >= 0x00EA && v <= 0x00EF) || (v >= 0x0112 && v <= 0x0117)
        || (v >= 0x0621 && v <= 0x062A) || (v >= 0x062C && v <= 0x063A) || (v >= 0x0640 && v <= 0x064A)
        || v == 0x061F)
        return QString(QChar(char16_t(v)));
    switch (v) {
    case 0x00E7: return QStringLiteral("Ç");
    case 0x00E8: return QStringLiteral("È");
    case 0x00E9: return QStringLiteral("É");
    case 0x8305: return QStringLiteral("É");
    case 0x00A0: return QStringLiteral("Â");
    case 0x000A: return QStringLiteral("\r\n");
    case 0x063B: case 0x063C: return QString(QChar(char16_t(0x0643)));
    case 0x063D: case 0x063E: case 0x063F: return QString(QChar(char16_t(0x064A)));
    default: return QStringLiteral(" ");
    }
}

QString Par_Groupes(const QString &hex, int longueur, QString (*entree)(const QString &))
{
    if (Pas_Hexadecimal(hex))
        return hex;
    QString texte;
    texte.reserve(hex.size() / longueur + 1);
    // A trailing group shorter than longueur fails Groupe_Hex and gives a space; e.g. "41424" in
    // 2-digit groups gives "AB" followed by a space.
    for (int i = 0; i < hex.size(); i += longueur)
        texte += entree(hex.mid(i, longueur));
    return texte;
}

QString Sans_Espaces(const QString &texte)
{
    QString t = texte;
    t.remove(QLatin1Char(' '));
    return t;
}

bool Contient_Entete_USSD(const QString &test)
{
    // This is checked on text with spaces removed, so "+CUSD: 0,\"" matches too.
    return test.contains(QLatin1String("+CUSD:0,\"")) || test.contains(QLatin1String("+CUSD:1,\""))
        || test.contains(QLatin1String("+CUSD:2,\""));
}

bool Est_Chiffre(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

QString Majuscules_AZ(const QString &texte)
{
    QString t = texte;
    for (QChar &c : t)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(char16_t(c.unicode() - 'a' + 'A'));
    return t;
}

QString Hex_GSM_Vers_Texte(const QString &hex)
{
    QVector<quint8> octets;
    octets.reserve(hex.size() / 2);
    // An odd final digit is ignored.
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        const int h = Valeur_Hex(hex.at(i));
        const int l = Valeur_Hex(hex.at(i + 1));
        // A pair that is not hexadecimal gives a meaningless octet; the handlers find no keyword in it.
        octets.append(quint8(h < 0 || l < 0 ? 0 : h * 16 + l));
    }

    // Every 7 octets carry 8 septets: 7 octets give 56/7 = 8, and 8 octets give 64/7 = 9, rounded
    // down.
    const int nombre = int(qint64(octets.size()) * 8 / 7);
    QVector<int> septets;
    septets.reserve(nombre);
    for (int k = 0; k < nombre; ++k) {
        const int bit = k * 7;
        const int i = bit / 8;
        const int decalage = bit % 8;
        int v = octets.at(i) >> decalage;
        // With an offset of 0 or 1, the seven bits lie inside octet i; beyond that, their top bits
        // come from the next octet. For octets 41 21, septet 0 is 0x41 'A', and septet 1 is 0x41
        // >> 7 = 0 OR 0x21 << 1 = 0x42 'B'.
        if (decalage > 1 && i + 1 < octets.size())
            v |= octets.at(i + 1) << (8 - decalage);
        septets.append(v & 0x7F);
    }
    // When the septets end exactly on a byte edge, as with 7 characters in 7 octets, the 8th
    // septet is zero padding.
    if (!septets.isEmpty() && septets.last() == 0)
        septets.removeLast(); // fill bits

    QString texte;
    texte.reserve(septets.size());
    for (int k = 0; k < septets.size(); ++k) {
        const int s = septets.at(k);
        if (s == Echappement) {
            // An escape at the very end has no septet after it and is dropped.
            if (k + 1 < septets.size())
                texte += Caractere_Extension(septets.at(++k));
            continue;
        }
        texte += QChar(Alphabet_GSM[s]);
    }
    return texte;
}

QString Texte_Vers_Hex_GSM(const QString &texte)
{
    static const QVector<int> inverse = [] {
        QVector<int> t(256, 0); // a character outside the alphabet becomes position 0
        // Greek positions and the escape are skipped so their U+0000 and U+001B entries are never
        // targets; those characters then encode as position 0, like any character outside the
        // table.
        for (int p = 127; p >= 0; --p)
            if (!Est_Greque(p) && p != Echappement)
                t[Alphabet_GSM[p]] = p;
        return t;
    }();
    static const struct { char16_t caractere; int position; } echappes[] = {
        {u'[', 60}, {u'\\', 47}, {u']', 62}, {u'^', 20}, {u'{', 40},
        {u'|', 64}, {u'}', 41}, {u'~', 61}, {0x00A4, 101},
    };

    QVector<int> septets;
    septets.reserve(texte.size());
    for (QChar c : texte) {
        bool echappe = false;
        // Extension characters go as the escape septet followed by their extension position, so
        // '[' costs two septets, 27 and then 60.
        for (const auto &e : echappes) {
            if (c.unicode() == e.caractere) {
                septets << Echappement << e.position;
                echappe = true;
                break;
            }
        }
        // Code points above 255 become position 0.
        if (!echappe)
            septets << (c.unicode() < 256 ? inverse.at(c.unicode()) : 0);
    }

    // This takes ceil(7n/8) octets: 8 septets fit in 7, and 1 septet takes 1.
    QByteArray octets((septets.size() * 7 + 7) / 8, '\0');
    for (int k = 0; k < septets.size(); ++k) {
        const int bit = k * 7;
        const int i = bit / 8;
        const int decalage = bit % 8;
        octets[i] = char(quint8(octets.at(i)) | quint8(septets.at(k) << decalage));
        // When the offset exceeds 1, the leftover bits spill into the next octet. For example,
        // "AB" gives septets 65 and 66, which pack into octets 0x41 and 0x21, so the result is
        // "4121".
        if (decalage > 1)
            octets[i + 1] = char(quint8(octets.at(i + 1)) | quint8(septets.at(k) >> (8 - decalage)));
    }
    return QString::fromLatin1(octets.toHex().toUpper());
}

QString Hex_8bits_Vers_Texte(const QString &hex)
{
    return Par_Groupes(hex, 2, &Entree_8bits);
}

QString Hex_UCS2_Vers_Texte(const QString &hex)
{
    return Par_Groupes(hex, 4, &Entree_UCS2);
}

QString Extraire_Texte_USSD(const QString &reponse)
{
    // The header is searched here with its space. Without a 0 or 1 header, the search for the
    // quote starts at the head of the reply.
    int debut = reponse.indexOf(QLatin1String("+CUSD: 1,\""));
    if (debut < 0)
        debut = reponse.indexOf(QLatin1String("+CUSD: 0,\""));
    if (debut < 0)
        debut = 0;

    QString texte;
    // The text runs from the first quote to the next one, or to the end when unclosed; e.g. +CUSD:
    // 0,"4121",15 gives 4121.
    const int ouvrant = reponse.indexOf(QLatin1Char('"'), debut);
    if (ouvrant < 0) {
        texte = reponse.mid(debut);
    } else {
        const int fermant = reponse.indexOf(QLatin1Char('"'), ouvrant + 1);
        texte = fermant < 0 ? reponse.mid(ouvrant + 1) : reponse.mid(ouvrant + 1, fermant - ouvrant - 1);
    }

    // Accents spoiled by the device's character set.
    static const struct { const char16_t *de; const char16_t *vers; } reparations[] = {
        {u"\u0082", u"E"}, {u"\u201A", u"É"}, {u"é", u"É"}, {u"à", u"À"}, {u"ê", u"Ê"},
        {u"ç", u"Ç"}, {u"\u2026", u"À"}, {u"?", u"Ê"}, {u"\u20AC", u"Ç"},
    };
    for (const auto &r : reparations)
        texte.replace(QString::fromUtf16(r.de), QString::fromUtf16(r.vers), Qt::CaseInsensitive);
    return texte;
}

QString Decoder_Reponse(const QString &reponse, int mode)
{
    if (reponse.isEmpty())
        return QString();
    const QString test = Sans_Espaces(reponse);
    // Signal, battery and send replies, and errors, pass through unchanged before any USSD
    // decoding. A reply with no +CUSD header of 0, 1 or 2 becomes "OK".
    if (test.contains(QLatin1String("CSQ:")) || test.contains(QLatin1String("CBC:"))
        || test.contains(QLatin1String("+CMGS:")))
        return reponse;
    if (test.contains(QLatin1String("ERROR")))
        return reponse;
    // "Crédit" in UCS2 with its é coded 8305, as one operator sends its transfer result.
    if (reponse.contains(QLatin1String("004300728305006400690074")))
        return QStringLiteral("CREDIT TRANSMIS");
    if (!Contient_Entete_USSD(test))
        return QStringLiteral("OK");

    enum class Decodage { Texte, GSM, Huit_Bits, UCS2, Aucun } decodage;
    // The number after the closing quote decides first: ",68 selects 2-digit groups and ",72
    // 4-digit groups. Only otherwise does the caller's mode choose, and a mode other than 1, 3 or
    // 7 gives an empty text.
    if (test.contains(QLatin1String("\",68")))
        decodage = Decodage::Huit_Bits;
    else if (test.contains(QLatin1String("\",72")))
        decodage = Decodage::UCS2;
    else if (mode == 1)
        decodage = Decodage::Texte;
    else if (mode == 3 || mode == 7)
        decodage = Decodage::GSM;
    else
        decodage = Decodage::Aucun;

    const QString extrait = Extraire_Texte_USSD(reponse);
    QString texte;
    switch (decodage) {
    case Decodage::Texte: texte = extrait; break;
    case Decodage::GSM: texte = Hex_GSM_Vers_Texte(extrait); break;
    case Decodage::Huit_Bits: texte = Hex_8bits_Vers_Texte(extrait); break;
    case Decodage::UCS2: texte = Hex_UCS2_Vers_Texte(extrait); break;
    case Decodage::Aucun: break;
    }
    // Only a to z are upper-cased, so accented letters from the tables keep their case.
    return Majuscules_AZ(texte);
}

QString Coder_Requete(const QString &texte, int mode)
{
    switch (mode) {
    // Modes 1, 3 and 72 send the text as typed, and 2 and 7 as packed GSM hex; any other mode
    // gives an empty request.
    case 1: case 3: case 72: return texte;
    case 2: case 7: return Texte_Vers_Hex_GSM(texte);
    default: return QString();
    }
}

int Get_signal_quality(const QString &reponse)
{
    const int i = reponse.indexOf(QLatin1String("CSQ:"));
    if (i < 0)
        return 0;
    // The device puts a space after the colon: that character is always skipped.
    QString gardes;
    // This reads up to five characters starting two after the colon; e.g. "+CSQ: 23,99" gives
    // "23,99" and then 23. Anything that cannot be parsed gives 0.
    for (QChar c : reponse.mid(i + 5, 5))
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || Est_Chiffre(c))
            gardes += c;
    gardes.remove(QLatin1Char(' '));
    const int virgule = gardes.indexOf(QLatin1Char(','));
    bool ok = false;
    const int valeur = (virgule < 0 ? gardes : gardes.left(virgule)).toInt(&ok);
    return ok ? valeur : 0;
}

Niveau_Batterie Get_Niveau_Batterie(const QString &reponse)
{
    Niveau_Batterie n;
    const int i = reponse.indexOf(QLatin1String("CBC:"));
    if (i < 0)
        return n;
    QString suite;
    // Reads the run of digits, commas and spaces after "CBC:" and drops the spaces; e.g. "+CBC:
    // 1,85" gives "1,85", meaning charging at level 85.
    for (int k = i + 4; k < reponse.size(); ++k) {
        const QChar c = reponse.at(k);
        if (c != QLatin1Char(' ') && c != QLatin1Char(',') && !Est_Chiffre(c))
            break;
        if (c != QLatin1Char(' '))
            suite += c;
    }
    n.En_Charge = suite.startsWith(QLatin1Char('1'));
    const int virgule = suite.indexOf(QLatin1Char(','));
    // Without a second number, the level keeps its default.
    if (virgule < 0)
        return n;
    // Devices that add the voltage as a third number ("+CBC: 0,85,4012") still give their level.
    const QString niveau = suite.mid(virgule + 1).section(QLatin1Char(','), 0, 0);
    bool ok = false;
    const int v = niveau.toInt(&ok);
    n.Niveau = ok ? v : 0;
    return n;
}
