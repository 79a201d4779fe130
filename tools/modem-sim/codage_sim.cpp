/*
 * Converts text between Unicode and the forms a simulated device exchanges: packed GSM 7-bit
 * hexadecimal, the device's own 8-bit text, two- or four-digit hexadecimal, and one byte per GSM
 * position for SMS bodies. Position_GSM and Caractere_De_Position cover only a few GSM positions,
 * so Paqueter and Depaqueter_Requete round-trip ASCII letters, digits and the request symbols,
 * while other characters become spaces or '?'. Coder_Rapport picks one writer by the Codage
 * setting and pairs its bytes with a dcs value. Texte_SMS_GSM alone reads the full default
 * alphabet and its extension table.
 */
#include "codage_sim.h"

#include <QVector>

namespace {

// The positions of the GSM default alphabet that a simulated text uses; anything else is
// written as a space. Basic Latin maps to itself except for these.
int Position_GSM(QChar c)
{
    switch (c.unicode()) {
    case '@': return 0;
    case '$': return 2;
    case 0x00E8: return 4;   // è
    case 0x00E9: return 5;   // é
    case 0x00C9: return 31;  // É
    case 0x00E0: return 127; // à
    case 0x00C7: return 9;   // Ç
    case '\n': return 10;
    case '\r': return 13;
    case '_': return 17;
    default: break;
    }
    const char16_t u = c.unicode();
    // The ranges leave out '$' and '@', which the switch maps elsewhere, and '[' to '`' and
    // anything past 'z'; inside them the position equals the code, so 'A' gives 65.
    if ((u >= ' ' && u <= '#') || (u >= '%' && u <= '?') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return u;
    return ' ';
}

char Caractere_De_Position(int p)
{
    if (p == 0)
        return '@';
    if (p == 2)
        return '$';
    if (p == 17)
        return '_';
    // Mirrors Position_GSM for that set only: 36, 64 and 91 to 96 are excluded, and every other
    // unlisted position, accented ones and CR LF included, comes back as '?'.
    if (p >= 32 && p <= 122 && p != 36 && p != 64 && !(p >= 91 && p <= 96))
        return char(p);
    return '?';
}

// The device's plain text: accented letters come out in the code page the device was built
// for (é as 0x82, à as 0x85, ç as 0x80), ê it cannot write at all ('?').
QByteArray Texte_Appareil(const QString &texte)
{
    QByteArray o;
    for (QChar c : texte) {
        switch (c.unicode()) {
        case 0x00E9: case 0x00C9: o += '\x82'; continue;
        case 0x00E0: case 0x00C0: o += '\x85'; continue;
        case 0x00E7: case 0x00C7: o += '\x80'; continue;
        case 0x00EA: case 0x00CA: o += '?'; continue;
        default: break;
        }
        // Other letters fall back to their base letter after canonical decomposition, so ü gives
        // 'u'; a base outside ASCII gives a space.
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        const char16_t u = base.isEmpty() ? u' ' : base.at(0).unicode();
        o += u < 128 ? char(u) : ' ';
    }
    return o;
}

} // namespace

QByteArray Paqueter(const QString &texte)
{
    QVector<int> septets;
    for (QChar c : texte)
        septets << Position_GSM(c);
    // Each character takes 7 bits, so n characters need ceil(7n/8) bytes: 2 give (14+7)/8 = 2
    // bytes, 8 give 63/8 = 7.
    QByteArray octets((septets.size() * 7 + 7) / 8, '\0');
    quint32 accumulateur = 0;
    int bits = 0, i = 0;
    for (int s : septets) {
        // Bits go in least significant first: "AB" (65, 66) writes 0x41 once 14 bits are in, the 6
        // bits left give 0x21, and the result is "4121".
        accumulateur |= quint32(s) << bits;
        bits += 7;
        while (bits >= 8) {
            octets[i++] = char(accumulateur & 0xFF);
            accumulateur >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        octets[i] = char(accumulateur & 0xFF);
    return octets.toHex().toUpper();
}

bool Depaqueter_Requete(const QString &hex, QString *texte)
{
    // Only uppercase hexadecimal of even length is accepted; "4121" unpacks to 65 and 66, which
    // gives "AB".
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return false;
    for (QChar c : hex)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    const QByteArray octets = QByteArray::fromHex(hex.toLatin1());
    QVector<int> septets;
    quint32 accumulateur = 0;
    int bits = 0;
    for (char o : octets) {
        accumulateur |= quint32(quint8(o)) << bits;
        bits += 8;
        while (bits >= 7) {
            septets << int(accumulateur & 0x7F);
            accumulateur >>= 7;
            bits -= 7;
        }
    }
    // Seven characters fill 49 of the 56 bits of 7 bytes, and the 7 spare bits form an eighth
    // septet that is dropped when it is zero.
    if (!septets.isEmpty() && septets.last() == 0)
        septets.removeLast(); // fill bits
    texte->clear();
    for (int s : septets)
        *texte += QLatin1Char(Caractere_De_Position(s));
    return true;
}

Texte_Rapport Coder_Rapport(const QString &texte, Codage codage, bool quirk_8305)
{
    Texte_Rapport r;
    switch (codage) {
    case Codage::Texte:
        r.octets = Texte_Appareil(texte);
        r.dcs = 15;
        break;
    case Codage::GSM7:
        r.octets = Paqueter(texte);
        r.dcs = 15;
        break;
    case Codage::Huit_Bits:
        for (QChar c : texte) {
            const char16_t u = c == QLatin1Char('\n') ? 0x0A : c.unicode();
            // Two uppercase hex digits per character, 'é' as "E9"; a character beyond 255 is sent
            // as a space, "20".
            r.octets += QByteArray::number(u < 256 ? u : 0x20, 16).rightJustified(2, '0').toUpper();
        }
        r.dcs = 68;
        break;
    case Codage::UCS2:
        for (QChar c : texte) {
            // Four hex digits per UTF-16 unit, so 'é' is "00E9" unless the quirk writes "8305".
            if (quirk_8305 && c.unicode() == 0x00E9)
                r.octets += "8305";
            else
                r.octets += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
        }
        r.dcs = 72;
        break;
    }
    return r;
}

QString Texte_SMS_GSM(const QByteArray &octets)
{
    static const char16_t alphabet[128] = {
        u'@', 0x00A3, u'$', 0x00A5, 0x00E8, 0x00E9, 0x00F9, 0x00EC, 0x00F2, 0x00C7, u'\n', 0x00D8, 0x00F8, u'\r', 0x00C5, 0x00E5,
        0x0394, u'_', 0x03A6, 0x0393, 0x039B, 0x03A9, 0x03A0, 0x03A8, 0x03A3, 0x0398, 0x039E, 0xFFFD, 0x00C6, 0x00E6, 0x00DF, 0x00C9,
        u' ', u'!', u'"', u'#', 0x00A4, u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
        u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
        0x00A1, u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
        u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', 0x00C4, 0x00D6, 0x00D1, 0x00DC, 0x00A7,
        0x00BF, u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
        u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', 0x00E4, 0x00F6, 0x00F1, 0x00FC, 0x00E0,
    };
    static const struct { int position; char16_t caractere; } extension[] = {
        {10, 0x000C}, {20, u'^'}, {40, u'{'}, {41, u'}'}, {47, u'\\'}, {60, u'['}, {61, u'~'}, {62, u']'}, {64, u'|'}, {101, 0x20AC},
    };
    QString texte;
    for (int i = 0; i < octets.size(); ++i) {
        const int o = quint8(octets.at(i));
        // A byte above 127 becomes U+FFFD; ESC looks up the next byte in the extension table, an
        // unlisted position also giving U+FFFD, while an ESC as the very last byte goes through
        // the main table.
        if (o > 127) {
            texte += QChar(0xFFFD);
        } else if (o == 27 && i + 1 < octets.size()) {
            const int p = quint8(octets.at(++i));
            QChar c(0xFFFD);
            for (const auto &e : extension)
                if (e.position == p)
                    c = QChar(e.caractere);
            texte += c;
        } else {
            texte += QChar(alphabet[o]);
        }
    }
    return texte;
}
