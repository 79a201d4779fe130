/*
 * Converts between QString and the single-byte code page, one character per byte in each
 * direction. Both directions share one 32-entry table, indexed by byte minus 0x80, for bytes
 * 0x80-0x9F; every other byte maps to the code point of equal value.
 */
#include "modem/windows_1252.h"

namespace {

const char16_t Plage_80_9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char Octet_Windows_1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    // Outside the two direct ranges, a search of the table gives the byte; a character found
    // nowhere becomes '?'.
    for (int i = 0; i < 32; ++i)
        if (Plage_80_9F[i] == u)
            return char(0x80 + i);
    return '?';
}

} // namespace

QChar Caractere_Windows_1252(quint8 octet)
{
    if (octet >= 0x80 && octet <= 0x9F)
        return QChar(Plage_80_9F[octet - 0x80]);
    return QChar(char16_t(octet));
}

QByteArray Vers_Windows_1252(const QString &texte)
{
    QByteArray octets;
    octets.reserve(texte.size());
    for (QChar c : texte)
        octets.append(Octet_Windows_1252(c));
    return octets;
}

QString Depuis_Windows_1252(const QByteArray &octets)
{
    QString texte;
    texte.reserve(octets.size());
    for (char o : octets)
        texte.append(Caractere_Windows_1252(quint8(o)));
    return texte;
}
