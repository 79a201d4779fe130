/*
 * Turns a stored journal row into the texts the grid shows, and provides the amount and
 * phone-number formats the rest of the journal uses. Lire_Reglement fills the settlement fields
 * from a query. TransfertCalcFields then derives the calculated fields from the stored columns,
 * the customer name and the user name. Texte_Status_Ligne reads Status, Supprimee, Remplacee_Par,
 * Operation_Payee and Verification, so those must be set before it runs. grouper and deux are the
 * local helpers behind the number and date texts.
 */
#include "journal/ligne_transfert.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Puts a space before each digit that has a multiple of three digits after it. For "1234567" (n
// 7), spaces go before i 1 and i 4, giving "1 234 567". Callers pass bare digits, with any sign
// kept outside.
QString grouper(const QString &chiffres)
{
    QString out;
    // One space per three digits is the most grouping can add, so the appends below never grow the
    // buffer.
    out.reserve(chiffres.size() + chiffres.size() / 3);
    const qsizetype n = chiffres.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(QLatin1Char(' '));
        out.append(chiffres.at(i));
    }
    return out;
}

// Writes the last two decimal digits of v at p and moves p past them; a value over 99 keeps only
// its two low digits.
void deux(QChar *&p, int v)
{
    *p++ = QChar(char16_t('0' + v / 10 % 10));
    *p++ = QChar(char16_t('0' + v % 10));
}

// "dd/MM/yyyy HH:mm:ss" without the cost of a format string: it is built for every row loaded.
QString date_heure(const QDate &d, const QTime &h)
{
    // 10 characters for a valid date, 1 for the separating space, 8 for a valid time; an invalid
    // part is left out, so an invalid date and time give a single space. Every position is written
    // below, since the buffer starts uninitialized.
    QString texte((d.isValid() ? 10 : 0) + 1 + (h.isValid() ? 8 : 0), Qt::Uninitialized);
    QChar *p = texte.data();
    if (d.isValid()) {
        deux(p, d.day());
        *p++ = QLatin1Char('/');
        deux(p, d.month());
        *p++ = QLatin1Char('/');
        // The year goes out as two pairs, century first: 2024 writes "20", then "24".
        deux(p, d.year() / 100);
        deux(p, d.year() % 100);
    }
    *p++ = QLatin1Char(' ');
    if (h.isValid()) {
        deux(p, h.hour());
        *p++ = QLatin1Char(':');
        deux(p, h.minute());
        *p++ = QLatin1Char(':');
        deux(p, h.second());
    }
    return texte;
}

} // namespace

// Manuelle shows the same text as Succes; a value matching no case gives an empty string.
QString Texte_Status(Statut_Transfert status)
{
    switch (status) {
    case Statut_Transfert::En_Attente: return QStringLiteral("En attente");
    case Statut_Transfert::En_Cours: return QStringLiteral("En cours..");
    case Statut_Transfert::Succes: return QStringLiteral("Succès");
    case Statut_Transfert::Echec: return QStringLiteral("Échec");
    case Statut_Transfert::Reception: return QStringLiteral("Réception");
    case Statut_Transfert::Manque: return QStringLiteral("Manque");
    case Statut_Transfert::Inconnu: return QStringLiteral("Résultat inconnu");
    case Statut_Transfert::Extra: return QStringLiteral("Extra");
    case Statut_Transfert::Manuelle: return QStringLiteral("Succès");
    }
    return QString();
}

// Adds at most one suffix, in this order of priority: deleted, relaunched, a paid failure, then
// the verification. Verification_Aucune, Verification_Solde_Inexplique and
// Verification_Solde_Non_Lu fall to the default and leave the bare status.
QString Texte_Status_Ligne(const Ligne_Transfert &l)
{
    const QString base = Texte_Status(l.Status);
    if (l.Supprimee)
        return base + QStringLiteral(" (supprimée)");
    if (l.Remplacee_Par != 0)
        return base + QStringLiteral(" (relancée)");
    // The customer paid for a transfer that did not happen: his cash is owed back.
    if (l.Status == Statut_Transfert::Echec && l.Payee())
        return base + QStringLiteral(" (payée: à rendre)");
    switch (l.Verification) {
    case Verification_Confirmee_Solde:
    case Verification_Infirmee_Solde: return base + QStringLiteral(" (solde)");
    case Verification_Reglee_Transfere:
    case Verification_Reglee_Non_Transfere: return base + QStringLiteral(" (réglée)");
    case Verification_Ecart: return base + QStringLiteral(" (écart)");
    case Verification_Attente_Preuve: return base + QStringLiteral(" (solde inchangé, à revoir)");
    case Verification_Echec_Contredit: return base + QStringLiteral(" (contredit par le solde)");
    case Verification_Reglement_Contredit: return base + QStringLiteral(" (réglée, contredite par le solde)");
    case Verification_Debit_Tardif: return base + QStringLiteral(" (débit tardif)");
    case Verification_Ecart_Explique: return base + QStringLiteral(" (écart expliqué)");
    default: return base;
    }
}

// premiere is the column of Requete_Envoyee, followed in order by the other five. A NULL Ecart
// stays empty rather than becoming 0, while a NULL in the other columns converts to 0, false or an
// empty text.
void Lire_Reglement(Ligne_Transfert &l, const QSqlQuery &q, int premiere)
{
    l.Requete_Envoyee = q.value(premiere).toInt() == 1;
    l.Verification = q.value(premiere + 1).toInt();
    const QVariant ecart = q.value(premiere + 2);
    l.Ecart = ecart.isNull() ? std::optional<double>() : std::optional<double>(ecart.toDouble());
    l.Remplacee_Par = q.value(premiere + 3).toInt();
    l.Supprimee = q.value(premiere + 4).toInt() == 1;
    l.Message_Initial = q.value(premiere + 5).toString();
}

QString Texte_Mode(Mode_Operation mode)
{
    switch (mode) {
    case Mode_Operation::Transfert: return QStringLiteral("Transfert");
    case Mode_Operation::Bonus: return QStringLiteral("Transfert Bonus");
    case Mode_Operation::Reception: return QStringLiteral("Réception de crédit");
    case Mode_Operation::Manque: return QStringLiteral("Manque de crédit");
    case Mode_Operation::Extra: return QStringLiteral("OPÉRATION EXTRA");
    case Mode_Operation::Manuelle: return QStringLiteral("Opération manuelle");
    default: return QStringLiteral("Inconnu!");
    }
}

// Only the second character is read: '2' or '5', '3' or '6', '4' or '7' each pick an operator
// name. For "0661234567" that character is '6'. Any other character, or a number shorter than two
// characters, gives an empty name.
QString Texte_Operateur_Numero(const QString &numero)
{
    if (numero.size() < 2)
        return QString();
    switch (numero.at(1).unicode()) {
    case '2': case '5': return QStringLiteral("Ooredoo");
    case '3': case '6': return QStringLiteral("Mobilis");
    case '4': case '7': return QStringLiteral("Djezzy");
    default: return QString();
    }
}

void TransfertCalcFields(Ligne_Transfert &l)
{
    // Difference_Credit is the size of the move whatever its direction: Ancien 1500 and Nouveau
    // 1000 give 500, and so do 1000 and 1500. Either balance missing leaves it empty.
    if (l.Ancien_Credit && l.Nouveau_Credit)
        l.Difference_Credit = std::fabs(*l.Ancien_Credit - *l.Nouveau_Credit);
    else
        l.Difference_Credit.reset();
    l.Status_Text = Texte_Status(l.Status);
    l.Date_Heure = date_heure(l.Date, l.Heure);
    l.Operateur = Texte_Operateur_Numero(l.Correspondant_Num);
    l.Mode = Texte_Mode(l.Mode_ID);

    l.Nom_Calcule = l.client;
    l.Status_Calcule = Texte_Status_Ligne(l);
    l.Date_Heure_Calcule = l.Date_Heure;
    l.Operateur_Calcule = l.Operateur;
    l.Mode_Calcule = l.Mode;
    l.Nom_Du_User_Calcule = l.Nom_Du_User;
    // A row with no customer shows "Vide!" for the reception and shortfall modes and "PASSAGER"
    // otherwise. The journal menu rule compares Nom_Calcule with "PASSAGER", so that text must
    // stay as it is.
    if (l.client.isEmpty())
        l.Nom_Calcule = (l.Mode_ID == Mode_Operation::Reception || l.Mode_ID == Mode_Operation::Manque)
            ? QStringLiteral("Vide!")
            : QStringLiteral("PASSAGER");
    // "1" only when Operation_Payee is exactly 1; empty or any other value gives "0".
    l.Image = l.Payee() ? QStringLiteral("1") : QStringLiteral("0");
}

QString Formater_Montant_Journal(double montant)
{
    // Rounds before grouping and keeps the sign outside the groups: -1499.6 gives "-1 500 DA".
    // -0.4 rounds to -0, which is not below zero, so no sign is shown.
    const double arrondi = std::round(montant);
    const QString chiffres = QString::number(qint64(std::fabs(arrondi)));
    return (arrondi < 0 ? QStringLiteral("-") : QString()) + grouper(chiffres) + QStringLiteral(" DA");
}

QString Numero_Affiche(const QString &numero)
{
    // Any length other than ten comes back unchanged.
    if (numero.size() != 10)
        return numero;
    return numero.mid(0, 2) + QLatin1Char(' ') + numero.mid(2, 2) + QLatin1Char(' ') + numero.mid(4, 2)
        + QLatin1Char(' ') + numero.mid(6, 2) + QLatin1Char(' ') + numero.mid(8, 2);
}

QString Formater_Montant_Credit(double montant)
{
    // Works in whole hundredths of the absolute value: 1500.5 gives 150050, so "1 500" followed by
    // ",50". A zero remainder drops the fraction. The sign needs a nonzero result, so -0.004 gives
    // "0".
    const qint64 centimes = qint64(std::llround(std::fabs(montant) * 100));
    QString texte = grouper(QString::number(centimes / 100));
    if (centimes % 100 != 0)
        texte += QLatin1Char(',') + QStringLiteral("%1").arg(centimes % 100, 2, 10, QLatin1Char('0'));
    return (montant < 0 && centimes != 0 ? QStringLiteral("-") : QString()) + texte;
}
