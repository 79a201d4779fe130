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
    QByteArray octets((septets.size() * 7 + 7) / 8, '\0');
    quint32 accumulateur = 0;
    int bits = 0, i = 0;
    for (int s : septets) {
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
            r.octets += QByteArray::number(u < 256 ? u : 0x20, 16).rightJustified(2, '0').toUpper();
        }
        r.dcs = 68;
        break;
    case Codage::UCS2:
        for (QChar c : texte) {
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
