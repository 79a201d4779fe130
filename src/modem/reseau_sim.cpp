/*
 * Works out a SIM's operator from a modem reply and judges it against the expected one.
 * Imsi_De_La_Reponse with Reseau_De_L_Imsi read the AT+CIMI answer, and Reseau_De_COPS reads the
 * AT+COPS answer. Both fill a Reseau_Sim with a printable code and an operator. Juger_Sim turns
 * the result into a verdict and a message, which Port_Serie uses when it opens a port.
 */
#include "modem/reseau_sim.h"

#include <QRegularExpression>

namespace {

// Algerian mobile network codes, MCC 603 (ITU-T E.212 list; also listed as "ATM MOBILIS
// (603/01)", "ORASCOM Telecom Algerie Spa (Djezzy) (603/02)", "Wataniya Telecom Algérie
// (603/03)" in https://docslib.org/doc/11016738/afghan-wireless-c, an operators' price list).
const QString Mcc_Algerie = QStringLiteral("603");

struct Reseau_Connu
{
    const char *mnc;
    Operateur op;
};
// The MNC strings must match exactly: "1" does not match "01".
constexpr Reseau_Connu Reseaux[] = {{"01", Mobilis}, {"02", Djezzy}, {"03", Ooredoo}};

// The test is a case-insensitive substring match in the order Mobilis, Djezzy, Ooredoo, so a name
// holding two of these takes the first.
Operateur operateur_du_nom(const QString &nom)
{
    const QString n = nom.toUpper();
    if (n.contains(QLatin1String("MOBILIS")))
        return Mobilis;
    if (n.contains(QLatin1String("DJEZZY")) || n.contains(QLatin1String("ORASCOM")))
        return Djezzy;
    if (n.contains(QLatin1String("OOREDOO")) || n.contains(QLatin1String("NEDJMA")) || n.contains(QLatin1String("WATANIYA")))
        return Ooredoo;
    return Aucun_Operateur;
}

} // namespace

// Any country code other than 603 gives Aucun_Operateur, whatever the MNC.
Operateur Operateur_Du_Reseau(const QString &mcc, const QString &mnc)
{
    if (mcc != Mcc_Algerie)
        return Aucun_Operateur;
    for (const Reseau_Connu &r : Reseaux)
        if (mnc == QLatin1String(r.mnc))
            return r.op;
    return Aucun_Operateur;
}

QString Imsi_De_La_Reponse(const QString &reponse)
{
    // The match is the first line made only of 6 to 15 digits, with an optional "+CIMI:" before
    // them. An echoed "AT+CIMI" line is therefore skipped.
    static const QRegularExpression ligne(QStringLiteral("(?:^|[\\r\\n])\\s*(?:\\+CIMI:\\s*)?(\\d{6,15})\\s*(?=$|[\\r\\n])"));
    const QRegularExpressionMatch m = ligne.match(reponse);
    return m.hasMatch() ? m.captured(1) : QString();
}

Reseau_Sim Reseau_De_L_Imsi(const QString &imsi)
{
    Reseau_Sim r;
    // With fewer than 5 characters, the result is left unread.
    if (imsi.size() < 5)
        return r;
    // The MNC is always taken as two digits: an IMSI that starts with 60303 gives "603-03" and
    // Ooredoo.
    r.Code = imsi.left(3) + QLatin1Char('-') + imsi.mid(3, 2);
    r.Operateur_Sim = Operateur_Du_Reseau(imsi.left(3), imsi.mid(3, 2));
    return r;
}

Reseau_Sim Reseau_De_COPS(const QString &reponse)
{
    static const QRegularExpression cops(QStringLiteral("\\+COPS:\\s*\\d+\\s*,\\s*(\\d)\\s*,\\s*\"([^\"]*)\""));
    Reseau_Sim r;
    const QRegularExpressionMatch m = cops.match(reponse);
    if (!m.hasMatch())
        return r;
    const QString valeur = m.captured(2).trimmed();
    // With format 2 the value is numeric: "60301" gives "603-01" and Mobilis. A three-digit MNC
    // such as "603010" keeps its code but finds no operator in the table.
    if (m.captured(1) == QLatin1String("2")) {
        static const QRegularExpression numerique(QStringLiteral("^(\\d{3})(\\d{2,3})$"));
        const QRegularExpressionMatch n = numerique.match(valeur);
        // A numeric value that is not 5 or 6 digits leaves the result unread.
        if (!n.hasMatch())
            return r;
        r.Code = n.captured(1) + QLatin1Char('-') + n.captured(2);
        r.Operateur_Sim = Operateur_Du_Reseau(n.captured(1), n.captured(2));
        return r;
    }
    // Other formats hold a name, which is kept as the code and matched by its words.
    r.Code = valeur;
    r.Operateur_Sim = operateur_du_nom(valeur);
    return r;
}

Verification_Sim Juger_Sim(Operateur attendu, const Reseau_Sim &lu, const QString &peripherique)
{
    Verification_Sim v;
    v.Reseau = lu;
    // An unread network carries only a message; the verdict stays as Verification_Sim builds it.
    if (!lu.Lu()) {
        v.Message = QStringLiteral("Réseau de la SIM non lu sur %1: le téléphone ne répond ni à AT+CIMI ni à AT+COPS?")
                        .arg(peripherique);
        return v;
    }
    if (lu.Operateur_Sim == attendu) {
        v.Verdict = Verdict_Sim::Conforme;
        return v;
    }
    // Any mismatch counts as another operator, including a network outside the table, which
    // appears by its code.
    v.Verdict = Verdict_Sim::Autre_Operateur;
    const QString trouve = lu.Operateur_Sim == Aucun_Operateur
        ? QStringLiteral("une SIM d'un autre réseau (%1)").arg(lu.Code)
        : QStringLiteral("la SIM de %1 (%2)").arg(Nom_Operateur(lu.Operateur_Sim), lu.Code);
    v.Message = QStringLiteral("Le port de %1 (%2) contient %3: rien n'est envoyé. Remettez la SIM de %1 dans ce "
                              "téléphone ou choisissez le bon port dans Paramétrage.")
                    .arg(Nom_Operateur(attendu), peripherique, trouve);
    return v;
}
