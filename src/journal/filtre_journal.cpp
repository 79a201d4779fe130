/*
 * Applies the journal filter in two ways over the same conditions. Accepte tests a row of the
 * in-memory copy. Condition_SQL writes the matching WHERE text and appends the bound values in
 * placeholder order. Both use prefixes_operateur for the operator test and skip an empty
 * condition. The static helpers give a bare day filter and the bounds of a month or a year,
 * Regarde_Archive says when a filter reaches the archive, and operator== compares every field.
 */
#include "journal/filtre_journal.h"

namespace {

// Returns the operator's two-digit prefix and sets masque to a second digit: a number belongs to
// the operator when it starts with the prefix, or with '0' followed by masque.
QString prefixes_operateur(Operateur op, QChar &masque)
{
    switch (op) {
    case Mobilis: masque = QLatin1Char('3'); return QStringLiteral("06");
    case Djezzy: masque = QLatin1Char('4'); return QStringLiteral("07");
    case Ooredoo: masque = QLatin1Char('2'); return QStringLiteral("05");
    default: return QString();
    }
}

// A LIKE pattern that matches the typed text literally as a prefix.
QString motif_prefixe(const QString &texte)
{
    QString out;
    for (const QChar c : texte) {
        // Each %, _ or backslash gets a backslash before it, and a % is appended: "05_1" becomes
        // "05\_1%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out + QLatin1Char('%');
}

} // namespace

Filtre_Journal Filtre_Journal::Du_Jour(const QDate &jour)
{
    Filtre_Journal f;
    f.jour = jour;
    return f;
}

QDate Filtre_Journal::Premier_Jour(int annee, int mois)
{
    // Month 0 stands for the whole year, which starts in January.
    return QDate(annee, mois == 0 ? 1 : mois, 1);
}

QDate Filtre_Journal::Dernier_Jour(int annee, int mois)
{
    if (mois == 0)
        return QDate(annee, 12, 31);
    int jours = 31;
    switch (mois) {
    case 4: case 6: case 9: case 11: jours = 30; break;
    // A year divisible by 4 gives February 29 days; any other year gives 28.
    case 2: jours = annee % 4 == 0 ? 29 : 28; break;
    default: break;
    }
    return QDate(annee, mois, jours);
}

bool Filtre_Journal::Accepte(const Ligne_Transfert &l) const
{
    if (!prefixe_numero.isEmpty() && !l.Correspondant_Num.startsWith(prefixe_numero))
        return false;
    // A chosen customer with an empty number set rejects every row.
    if (client_id && !numeros_client.contains(l.Correspondant_Num))
        return false;
    if (jour.isValid() && l.Date != jour)
        return false;
    // Under a range, a row without a valid date is rejected; with no date condition it passes.
    if (debut.isValid() && (!l.Date.isValid() || l.Date < debut))
        return false;
    if (fin.isValid() && (!l.Date.isValid() || l.Date > fin))
        return false;
    if (mode_id && l.Mode_ID != *mode_id)
        return false;
    if (operateur != Aucun_Operateur) {
        QChar masque;
        const QString prefixe = prefixes_operateur(operateur, masque);
        // This mirrors the SQL test: the prefix, or '0' then masque in the first two characters. A
        // number shorter than two characters can match only through the prefix.
        if (!l.Correspondant_Num.startsWith(prefixe)
            && !(l.Correspondant_Num.size() >= 2 && l.Correspondant_Num.at(0) == QLatin1Char('0')
                 && l.Correspondant_Num.at(1) == masque))
            return false;
    }
    if (statut == Statut::Succes && l.Status != Statut_Transfert::Succes)
        return false;
    if (statut == Statut::Echec && l.Status != Statut_Transfert::Echec)
        return false;
    if (statut == Statut::Inconnu && l.Status != Statut_Transfert::Inconnu)
        return false;
    if (statut == Statut::Ecart && l.Verification != Verification_Ecart)
        return false;
    if (statut == Statut::A_Verifier && !Verification_A_Verifier(l.Verification))
        return false;
    // Payee needs exactly 1. Non_Payee takes 0 or no value, as the SQL's "=0 or Is Null" does, so
    // any other value passes neither.
    if (paiement == Paiement::Payee && l.Operation_Payee != 1)
        return false;
    if (paiement == Paiement::Non_Payee && l.Operation_Payee.value_or(0) != 0)
        return false;
    if (depanneur_id && l.Depanneur_ID != *depanneur_id)
        return false;
    return true;
}

QString Filtre_Journal::Condition_SQL(QVariantList &v, const QString &alias) const
{
    // With alias "t" a column becomes "t.Date"; with an empty alias it stays "Date".
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    const QString num = p + QStringLiteral("Correspondant_Num");
    QStringList c;
    if (!prefixe_numero.isEmpty()) {
        c << num + QStringLiteral(" like ?");
        v << motif_prefixe(prefixe_numero);
    }
    if (jour.isValid()) {
        c << p + QStringLiteral("Date=?");
        v << jour;
    }
    if (debut.isValid() || fin.isValid()) {
        c << QStringLiteral("(%1Date>=? and %1Date<=?)").arg(p);
        // An open end takes the extreme bound written here, so one pair of placeholders serves a
        // full, a half-open or a closed range.
        v << (debut.isValid() ? debut : QDate(1, 1, 1)) << (fin.isValid() ? fin : QDate(9999, 12, 31));
    }
    if (mode_id) {
        c << QStringLiteral("(%1Mode_ID=?)").arg(p);
        v << Valeur_Stockee(*mode_id);
    }
    if (operateur != Aucun_Operateur) {
        QChar masque;
        const QString prefixe = prefixes_operateur(operateur, masque);
        // num already carries the alias, and the two values are the prefix plus % and '0' plus
        // masque plus %.
        c << QStringLiteral("(%1 LIKE ? or %1 LIKE ?)").arg(num);
        v << prefixe + QLatin1Char('%') << QStringLiteral("0") + masque + QLatin1Char('%');
    }
    // Success and failure put their stored codes into the text itself; Inconnu binds its code
    // through Valeur_Stockee.
    if (statut == Statut::Succes)
        c << QStringLiteral("(%1Status=2)").arg(p);
    else if (statut == Statut::Echec)
        c << QStringLiteral("(%1Status=3)").arg(p);
    else if (statut == Statut::Inconnu) {
        c << QStringLiteral("(%1Status=?)").arg(p);
        v << Valeur_Stockee(Statut_Transfert::Inconnu);
    } else if (statut == Statut::Ecart) {
        c << QStringLiteral("(%1Verification=?)").arg(p);
        v << Verification_Ecart;
    } else if (statut == Statut::A_Verifier) {
        // Each value gets its placeholder in the same loop, which keeps placeholders and values
        // aligned. A row is selected when its Verification is none of them.
        QStringList marques;
        for (int x : Verifications_Sans_Doute) {
            marques << QStringLiteral("?");
            v << x;
        }
        c << QStringLiteral("(%1Verification NOT IN (%2))").arg(p, marques.join(QLatin1Char(',')));
    }
    if (paiement == Paiement::Payee)
        c << QStringLiteral("(%1Operation_Payee=1)").arg(p);
    else if (paiement == Paiement::Non_Payee)
        c << QStringLiteral("((%1Operation_Payee=0)or(%1Operation_Payee Is Null))").arg(p);
    // Here the customer is matched through a subquery on client_numero_table, while Accepte uses
    // the numeros_client held in the filter.
    if (client_id) {
        c << QStringLiteral("(%1 in (SELECT Numero_Tel FROM client_numero_table WHERE Client_ID=?))").arg(num);
        v << *client_id;
    }
    if (depanneur_id) {
        c << QStringLiteral("(%1Depanneur_ID=?)").arg(p);
        v << *depanneur_id;
    }
    // An empty filter still yields a valid condition, so the result can always follow WHERE.
    if (c.isEmpty())
        return QStringLiteral("(1=1)");
    // The conditions are joined with "and", in the same order their values were appended to v.
    return QLatin1Char('(') + c.join(QStringLiteral(" and ")) + QLatin1Char(')');
}

bool Filtre_Journal::Regarde_Archive(const QDate &aujourdhui) const
{
    // A day more than 15 days before aujourdhui reaches the archive, and so does any month or year
    // range, whatever its dates.
    if (jour.isValid() && jour < aujourdhui.addDays(-15))
        return true;
    return debut.isValid() || fin.isValid();
}

bool Filtre_Journal::operator==(const Filtre_Journal &o) const
{
    return prefixe_numero == o.prefixe_numero && client_id == o.client_id
        && numeros_client == o.numeros_client && jour == o.jour && debut == o.debut && fin == o.fin
        && mode_id == o.mode_id && operateur == o.operateur && statut == o.statut
        && paiement == o.paiement && depanneur_id == o.depanneur_id;
}
