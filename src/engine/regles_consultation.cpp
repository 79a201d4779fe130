/*
 * Classifies each device reply during a balance consultation by testing keywords in a fixed order
 * per operator. The first match gives an action and a rule number, and when no operator rule
 * matches, the shared health tail continues the numbering. A Lecture_Credit decision carries where
 * its credit keyword starts. Lire_Credit reads the credit, and any bonus, from that position with
 * Lire_Montant. Every function here is pure: it depends only on the operator, the reply text and
 * the position passed.
 */
#include "engine/regles_consultation.h"

#include <QStringList>

namespace {

bool has(const QString &r, const char *mot)
{
    // The test is case-sensitive and matches anywhere in the reply. Every rule below is built from
    // it.
    return r.contains(QLatin1String(mot));
}

bool chiffre(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

Decision_Consultation decision(Action_Consultation action, int regle, qsizetype position = -1)
{
    Decision_Consultation d;
    d.action = action;
    d.regle = regle;
    d.position_credit = position;
    return d;
}

// The tail every operator shares: signal report, battery report, unknown text.
Decision_Consultation regles_sante(const QString &r, int premiere)
{
    // The rule numbers continue the caller's. For Djezzy, premiere is 7, so "+CSQ:" is rule 7,
    // "+CBC:" is rule 8, an unknown text without OK is rule 9 and an OK is rule 10.
    if (has(r, "CSQ:") && has(r, ","))
        return decision(Action_Consultation::Signal, premiere);
    if (has(r, "CBC:") && has(r, ","))
        return decision(Action_Consultation::Batterie, premiere + 1);
    if (!has(r, "OK"))
        return decision(Action_Consultation::Inattendu, premiere + 2);
    return decision(Action_Consultation::Rien, premiere + 3);
}

bool erreur_100(const QString &r)
{
    // All three words must appear, in any order. Callers test this before the plain "ERROR" rule,
    // because such a reply also holds ERROR.
    return has(r, "CME") && has(r, "ERROR") && has(r, "100");
}

bool reseau_occupe(const QString &r)
{
    return has(r, "TENTATIVE") || has(r, "RESSAYER") || has(r, "NUMBER") || has(r, "AGAIN");
}

} // namespace

Decision_Consultation Classer_Consultation_Djezzy(const QString &r)
{
    // This is checked first, so a balance text wins over every other rule. A balance text that
    // also says AGAIN falls to the next rule instead.
    if (has(r, "VOTRE SOLDE EST") && !has(r, "AGAIN"))
        return decision(Action_Consultation::Lecture_Credit, 1, r.indexOf(QLatin1String("VOTRE SOLDE EST")));
    if (has(r, "AGAIN"))
        return decision(Action_Consultation::Ecrire_700, 2);
    // This comes before the busy rule, whose bare "NUMBER" would also match "MAX NUMBER".
    if (has(r, "MAX NUMBER"))
        return decision(Action_Consultation::Ecrire_CSQ, 3);
    if (erreur_100(r))
        return decision(Action_Consultation::Mode_Codage_7, 4);
    if (has(r, "ERROR"))
        return decision(Action_Consultation::Erreur, 5);
    if (has(r, "TENTATIVE") || has(r, "NO CARRIER") || has(r, "RESSAYER") || has(r, "NUMBER")
        || has(r, "AGAIN"))
        return decision(Action_Consultation::Redemander, 6);
    return regles_sante(r, 7);
}

Decision_Consultation Classer_Consultation_Ooredoo(const QString &r)
{
    if (has(r, "STORM") || has(r, "TOTAL")) {
        // When both keywords appear, the credit is read from STORM, wherever TOTAL stands.
        const qsizetype p = has(r, "STORM") ? r.indexOf(QLatin1String("STORM"))
                                            : r.indexOf(QLatin1String("TOTAL"));
        return decision(Action_Consultation::Lecture_Credit, 1, p);
    }
    if (erreur_100(r))
        return decision(Action_Consultation::Mode_Codage_7, 2);
    if (has(r, "ERROR"))
        return decision(Action_Consultation::Erreur, 3);
    if (reseau_occupe(r))
        return decision(Action_Consultation::Redemander, 4);
    return regles_sante(r, 5);
}

bool Est_Texte_Solde_Mobilis(const QString &r)
{
    if (has(r, "CREDIT EST") || has(r, "SOLDE") || has(r, "*720#:") || has(r, "ARSELLI"))
        return true;
    const qsizetype cr = r.indexOf(QLatin1String("CR"));
    const qsizetype dit = r.indexOf(QLatin1String("DIT"));
    // Only the first CR and the first DIT are compared. A gap of 2 covers "CRDIT"; a gap of 3
    // covers "CREDIT" or an accented form.
    return cr >= 0 && dit >= 0 && (dit - cr == 2 || dit - cr == 3);
}

Decision_Consultation Classer_Consultation_Mobilis(const QString &r)
{
    if (Est_Texte_Solde_Mobilis(r)) {
        qsizetype p = -1;
        // The keyword order fixes where reading starts. One of these keywords is always found,
        // since each test in Est_Texte_Solde_Mobilis holds one of them ("*720#:" holds "#:").
        for (const char *mot : {"ARSELLI", "SOLDE", "CREDIT EST", "#:", "CR"}) {
            p = r.indexOf(QLatin1String(mot));
            if (p >= 0)
                break;
        }
        return decision(Action_Consultation::Lecture_Credit, 1, p);
    }
    if (erreur_100(r))
        return decision(Action_Consultation::Mode_Codage_7, 2);
    if (has(r, "ERROR"))
        return decision(Action_Consultation::Erreur, 3);
    // This comes after the error rules, so an error text holding "1:" is still an error.
    if (has(r, "1:"))
        return decision(Action_Consultation::Menu_Un, 4);
    if (reseau_occupe(r))
        return decision(Action_Consultation::Redemander, 5);
    return regles_sante(r, 6);
}

Decision_Consultation Classer_Consultation(Operateur op, const QString &reponse)
{
    switch (op) {
    case Djezzy: return Classer_Consultation_Djezzy(reponse);
    case Ooredoo: return Classer_Consultation_Ooredoo(reponse);
    case Mobilis: return Classer_Consultation_Mobilis(reponse);
    default: return Decision_Consultation();
    }
}

namespace {

// A space, a non-breaking one, or the "Â" the USSD decoding makes of a non-breaking space in
// hexadecimal reports (it only ever stands between digits there).
bool separateur_groupe(QChar c)
{
    // Lire_Montant records every one of these as a plain space. Mixing a space and a non-breaking
    // one therefore still counts as one kind of separator.
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x00C2);
}

int chiffres_depuis(const QString &r, qsizetype p)
{
    int n = 0;
    while (p + n < r.size() && chiffre(r.at(p + n)))
        ++n;
    return n;
}

} // namespace

std::optional<double> Lire_Montant(const QString &r, qsizetype p, QString *brut)
{
    if (p < 0)
        p = 0;
    while (p < r.size() && !chiffre(r.at(p)))
        ++p;
    // A text with no digit after p reads as 0, not as nullopt.
    if (p >= r.size())
        return 0.0;
    // The figure's groups of digits and the separator before each one after the first. A dot or a
    // comma belongs to it only when a digit follows; a space only when exactly three digits
    // follow it (otherwise the figure ended: "500 1 SMS").
    QStringList groupes;
    QList<QChar> separateurs;
    const qsizetype debut = p;
    int n = chiffres_depuis(r, p);
    groupes << r.mid(p, n);
    p += n;
    // The condition p + 1 < size leaves room for a digit after the separator. A separator at the
    // very end closes the figure.
    while (p + 1 < r.size()) {
        const QChar c = r.at(p);
        const bool point = c == QLatin1Char('.') || c == QLatin1Char(',');
        if (!point && !separateur_groupe(c))
            break;
        n = chiffres_depuis(r, p + 1);
        if (n == 0 || (!point && n != 3))
            break;
        separateurs << (point ? c : QLatin1Char(' '));
        groupes << r.mid(p + 1, n);
        p += 1 + n;
    }
    const QString texte = r.mid(debut, p - debut);
    auto illisible = [&]() -> std::optional<double> {
        if (brut)
            *brut = texte;
        return std::nullopt;
    };
    if (separateurs.isEmpty())
        return groupes.first().toDouble();
    QString fraction;
    const QChar dernier = separateurs.last();
    // Worked example: "1.250.000,00" gives groups 1, 250, 000 and 00. The last group has two
    // digits, so "00" is the fraction, and the dots then check as thousands, giving 1250000. A
    // single dot before three digits is not decimal: "1.250" reads as 1250.
    if (dernier != QLatin1Char(' ') && groupes.last().size() <= 2) {
        fraction = groupes.takeLast();
        separateurs.removeLast();
        // The decimal mark never groups thousands in the same figure.
        if (separateurs.contains(dernier))
            return illisible();
    }
    if (!separateurs.isEmpty()) {
        // Thousands: one kind of separator, a first group of one to three digits, then threes.
        for (QChar s : std::as_const(separateurs))
            if (s != separateurs.first())
                return illisible();
        if (groupes.first().size() > 3)
            return illisible();
        for (qsizetype i = 1; i < groupes.size(); ++i)
            if (groupes.at(i).size() != 3)
                return illisible();
    }
    const QString entier = groupes.join(QString());
    if (fraction.isEmpty())
        return entier.toDouble();
    return (entier + QLatin1Char('.') + fraction).toDouble();
}

Lecture_Credit Lire_Credit(Operateur op, const QString &reponse, qsizetype position_credit)
{
    Lecture_Credit l;
    // Both readings share l.brut, so an unreadable bonus overwrites the text of an unreadable
    // credit.
    const std::optional<double> credit = Lire_Montant(reponse, position_credit, &l.brut);
    // The bonus is read after the first BONUS anywhere in the reply. Without one, the bonus counts
    // as 0 and as readable.
    const qsizetype b = reponse.indexOf(QLatin1String("BONUS"));
    const std::optional<double> bonus = b >= 0 ? Lire_Montant(reponse, b, &l.brut) : std::optional<double>(0.0);
    l.lisible = credit && bonus;
    // An unreadable figure is stored as 0; lisible tells whether the figures are real.
    l.credit = credit.value_or(0);
    l.bonus = bonus.value_or(0);
    l.chiffre_journal = op == Djezzy ? l.credit + l.bonus : l.credit;
    return l;
}
