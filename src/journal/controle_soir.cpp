/*
 * Computes the evening check of a day. For each operator and each station that read its balance or
 * recorded counted rows, it gathers the first and last balance readings, the operations counted
 * between them and the rows to look at. It adds a shop total when an operator has several
 * stations, then the marked rows, the optional debt checks and the cash.
 * Calcul_Controle_Soir::Calculer calls the private readers in order (stations, readings, cumuls
 * only when a reading exists, rows to verify) and returns at the first error with Ok left false.
 * The free functions below turn the result into text and into the printed document's sections.
 */
#include "journal/controle_soir.h"

#include "journal/ligne_transfert.h"
#include "storage/sql.h"

#include <QSqlQuery>

#include <cmath>
#include <functional>

namespace {

// The two prefixes of an operator's numbers (a masked number's second digit is 2, 3 or 4).
QStringList prefixes(Operateur op)
{
    // The prefixes are used as LIKE patterns. An operator outside the three gets "-", which
    // matches only a number that is exactly "-".
    switch (op) {
    case Ooredoo: return {QStringLiteral("05%"), QStringLiteral("02%")};
    case Mobilis: return {QStringLiteral("06%"), QStringLiteral("03%")};
    case Djezzy: return {QStringLiteral("07%"), QStringLiteral("04%")};
    default: return {QStringLiteral("-"), QStringLiteral("-")};
    }
}

// One SELECT per journal table, its conditions inside each (the Date index serves both), joined
// by UNION ALL; valeurs are the values of one select, bound once per table.
QString lesDeuxTables(const QString &select)
{
    return select.arg(QStringLiteral("transfert_table")) + QStringLiteral(" UNION ALL ")
        + select.arg(QStringLiteral("transfert_archive_table"));
}

// The day's half-open bounds for timestamps: Moment>=debut and Moment<fin.
QDateTime debut(const QDate &jour) { return QDateTime(jour, QTime(0, 0)); }
QDateTime fin(const QDate &jour) { return QDateTime(jour.addDays(1), QTime(0, 0)); }

// The rows of an operator created the day before (taken after midnight) or on the day, of one
// telephone: stamped with its station, or without a station when the operator has only that one.
const QString Condition_Lignes = QStringLiteral(
    " FROM %1 WHERE Date BETWEEN ? AND ? AND (Correspondant_Num LIKE ? OR Correspondant_Num LIKE ?)"
    " AND (COALESCE(Poste, '')=? OR (Poste IS NULL AND ?=1))");

// The values for the six placeholders of Condition_Lignes, in order. The date range starts the day
// before so that a row created at 23:50 and taken at 00:10 is still found; the outer Moment filter
// then keeps only the day's rows. The last value lets rows without a station count for this
// telephone only when the operator has a single one.
QVariantList valeursLignes(const QDate &jour, const Controle_Telephone &t)
{
    const QStringList p = prefixes(t.Op);
    return {jour.addDays(-1), jour, p.at(0), p.at(1), t.Poste, t.Telephones == 1 ? 1 : 0};
}

// The rows of the day that a telephone's figures count or list.
const QString Statuts_Comptes = QStringLiteral(" AND Status IN (2, 4, 6, 10, 11)");

// The operator's telephones summed: readings, credit sent and received, the gap. A telephone
// without a reading has no figure to add: it is named instead.
Controle_Telephone total(const QList<Controle_Telephone> &telephones)
{
    Controle_Telephone r;
    // telephones must not be empty because first() is read; Calculer calls this only with two or
    // more.
    r.Op = telephones.first().Op;
    r.Total = true;
    r.Telephones = int(telephones.size());
    for (const Controle_Telephone &t : telephones) {
        // A telephone without readings is named in Sans_Lecture and adds nothing, so its
        // operations stay out of the sum as well.
        if (t.Lectures == 0) {
            r.Sans_Lecture << Nom_Telephone(t);
            continue;
        }
        // While r.Lectures is still 0, the first telephone with readings sets both times. After
        // that the earliest first reading and the latest last reading win. The figures are summed:
        // first figures of 1000 and 2500 give 3500.
        if (r.Lectures == 0 || t.Premiere.Lu_Le < r.Premiere.Lu_Le)
            r.Premiere.Lu_Le = t.Premiere.Lu_Le;
        if (r.Lectures == 0 || t.Derniere.Lu_Le > r.Derniere.Lu_Le)
            r.Derniere.Lu_Le = t.Derniere.Lu_Le;
        r.Lectures += t.Lectures;
        r.Premiere.Chiffre += t.Premiere.Chiffre;
        r.Derniere.Chiffre += t.Derniere.Chiffre;
        // Pointers to members let the four cumuls be summed by the same two lines.
        for (auto c : {&Controle_Telephone::Transferts, &Controle_Telephone::Manuelles, &Controle_Telephone::Extras,
                       &Controle_Telephone::Receptions}) {
            (r.*c).Nombre += (t.*c).Nombre;
            (r.*c).Montant += (t.*c).Montant;
        }
        r.Hors_Intervalle += t.Hors_Intervalle;
    }
    return r;
}

// A value under 0.005 in absolute value counts as zero. This absorbs floating rounding in summed
// amounts, so a sum such as 0.1+0.2-0.3 shows no gap.
bool nul(double v) { return std::fabs(v) < 0.005; }

QString heure(const QDateTime &m) { return m.time().toString(QStringLiteral("HH:mm:ss")); }

// The reason text of a row to verify, chosen from its status and verification code. It uses the
// balances before and after only when both are present. baisse is before minus after: 1000 before
// and 700 after give a drop of 300, and 700 before and 1000 after give "a monté de 300".
QString raison(Statut_Transfert status, int verification, const QVariant &ecart, const QVariant &avant, const QVariant &apres,
               double montant, const QString &message)
{
    const bool soldes = !avant.isNull() && !apres.isNull();
    const double baisse = soldes ? avant.toDouble() - apres.toDouble() : 0;
    const QString mouvement = soldes ? (baisse >= 0 ? QStringLiteral("Le solde a baissé de %1")
                                                    : QStringLiteral("Le solde a monté de %1"))
                                           .arg(Texte_Montant_Controle(std::fabs(baisse)))
                                     : QString();
    // Unknown outcomes: an unexplained movement, no reading that can decide, or still waiting for
    // the next reading.
    if (status == Statut_Transfert::Inconnu) {
        switch (verification) {
        case Verification_Solde_Inexplique:
            if (soldes)
                return mouvement + QStringLiteral(" pour un transfert de ") + Texte_Montant_Controle(montant)
                    + QStringLiteral(": à régler à la main");
            // Without both balances, the row's own message is shown when it has one, else a
            // general sentence.
            return message.isEmpty() ? QStringLiteral("Le solde a bougé d'un autre montant: à régler à la main") : message;
        case Verification_Solde_Non_Lu:
            return QStringLiteral("Aucune lecture du solde ne permet de trancher: à régler à la main");
        default:
            return QStringLiteral("En attente de la prochaine lecture du solde");
        }
    }
    // Any known status whose verification is not a gap reaches here, because the query keeps only
    // rows with non-excluded verifications.
    if (verification != Verification_Ecart) {
        // A stored outcome the balance contradicts (a failure that left, a settlement by hand).
        if (soldes)
            return mouvement + QStringLiteral(" pour un transfert de ") + Texte_Montant_Controle(montant)
                + QStringLiteral(": le solde contredit l'issue enregistrée");
        return message.isEmpty() ? QStringLiteral("Le solde contredit l'issue enregistrée") : message;
    }
    // A gap stored on the row wins. Otherwise the gap is the drop minus the amount: a drop of 300
    // for a transfer of 250 gives 50, and with no balances it is minus the amount.
    const double e = !ecart.isNull() ? ecart.toDouble() : baisse - montant;
    QString texte = QStringLiteral("Écart de %1").arg(Texte_Montant_Controle(e));
    if (soldes)
        texte = mouvement + QStringLiteral(" pour un transfert de ") + Texte_Montant_Controle(montant)
            + QStringLiteral(" (écart de ") + Texte_Montant_Controle(e) + QLatin1Char(')');
    return texte;
}

} // namespace

bool Controle_Telephone::Sans_Ecart() const { return nul(Ecart()); }

// Returns with Ok false and Erreur filled as soon as any read fails. Debt errors are the one
// exception: they go to Erreur_Dettes and do not stop the check.
Controle_Soir Calcul_Controle_Soir::Calculer(const QDate &jour, const QList<Operateur> &operateurs, bool dettes)
{
    Controle_Soir c;
    c.Jour = jour;
    // With the database closed, nothing is read and only the error is returned.
    if (!m_db.isOpen()) {
        c.Erreur = QStringLiteral("La base de données n'est pas accessible!");
        return c;
    }
    for (Operateur op : operateurs) {
        QStringList postes;
        if (!lire_postes(jour, op, postes, &c.Erreur))
            return c;
        // With no station found, the operator still gets one telephone with an empty station. Its
        // queries match rows whose Poste is NULL or empty.
        if (postes.isEmpty())
            postes << QString();
        QList<Controle_Telephone> telephones;
        for (const QString &poste : std::as_const(postes)) {
            Controle_Telephone t;
            t.Op = op;
            t.Poste = poste;
            // Every telephone carries the operator's telephone count. This decides whether rows
            // without a station are its own, and how it is named.
            t.Telephones = int(postes.size());
            // The cumuls use the first and last readings as bounds, so they are read only when at
            // least one reading exists. The rows to verify are read in every case.
            if (!lire_lectures(jour, t, &c.Erreur) || (t.Lectures > 0 && !lire_cumuls(jour, t, &c.Erreur))
                || !lire_a_verifier(jour, t, &c.Erreur))
                return c;
            telephones << t;
        }
        c.Telephones << telephones;
        // A single telephone is shown alone, with no shop total.
        if (telephones.size() < 2)
            continue;
        Controle_Telephone somme = total(telephones);
        // When an empty station is listed, its telephone already takes the rows without a station,
        // so they are not counted again for the total.
        if (!postes.contains(QString())) {
            // Rows without a station belong to no telephone: counted, and listed when to check.
            Controle_Telephone sans;
            sans.Op = op;
            if (!lire_sans_poste(jour, op, somme.Sans_Poste, &c.Erreur) || !lire_a_verifier(jour, sans, &c.Erreur))
                return c;
            // The total lists only the rows without a station; each telephone's rows stay in its
            // own column.
            somme.A_Verifier = sans.A_Verifier;
        }
        c.Telephones << somme;
    }
    // The marked rows are read once for the whole day, not per telephone.
    c.Marquees = Lire_Lignes_Marquees(m_db, jour, Minutes_Operation_Bloquee, &c.Erreur);
    if (!c.Erreur.isEmpty())
        return c;
    // Corrections are read only when the debt check succeeded. Either error is shown in the debt
    // sections instead of stopping the check.
    if (dettes) {
        c.Dettes = Controler_Dettes(m_db, jour, &c.Erreur_Dettes);
        if (c.Erreur_Dettes.isEmpty())
            c.Corrections = Lire_Corrections_Du_Jour(m_db, jour, &c.Erreur_Dettes);
    }
    // The cash result carries its own Ok and Erreur, which Sections_Caisse reads.
    c.Caisse = Calculer_Caisse_Du_Soir(m_db, jour);
    c.Ok = true;
    return c;
}

bool Calcul_Controle_Soir::lire_postes(const QDate &jour, Operateur op, QStringList &postes, QString *erreur)
{
    // The stations that read this operator's balance that day, or whose rows of the day count.
    const QStringList p = prefixes(op);
    // Poste is never NULL in this part of the query. A reading with no station contributes an
    // empty string.
    const QString lignes = QStringLiteral("SELECT Poste FROM %1 WHERE Date=? AND (Correspondant_Num LIKE ? OR "
                                          "Correspondant_Num LIKE ?) AND Poste IS NOT NULL")
        + Statuts_Comptes;
    const QVariantList valeurs_lignes{jour, p.at(0), p.at(1)};
    bool ok = false;
    // UNION rather than UNION ALL drops duplicates across the readings and both journal tables, so
    // each station appears once, sorted. The values are bound in this order: operator and day
    // bounds for the readings, then the row values once per table.
    QSqlQuery q = Executer_Requete(m_db,
                                   QStringLiteral("SELECT COALESCE(Poste, '') FROM lecture_credit_table WHERE Operateur=? "
                                                  "AND Lu_Le>=? AND Lu_Le<? AND Chiffre IS NOT NULL UNION ")
                                       + lesDeuxTables(lignes).replace(QStringLiteral(" UNION ALL "), QStringLiteral(" UNION "))
                                       + QStringLiteral(" ORDER BY 1"),
                                   QVariantList{int(op), debut(jour), fin(jour)} + valeurs_lignes + valeurs_lignes, erreur, &ok);
    if (!ok)
        return false;
    while (q.next())
        postes << q.value(0).toString();
    return true;
}

// Counts the day's rows without a station in each table. The outer SUM adds the two counts into n.
bool Calcul_Controle_Soir::lire_sans_poste(const QDate &jour, Operateur op, int &n, QString *erreur)
{
    const QStringList p = prefixes(op);
    const QString select = QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE Date=? AND (Correspondant_Num LIKE ? OR "
                                          "Correspondant_Num LIKE ?) AND Poste IS NULL AND (Status=2 OR (Status IN (4, 10, 11) AND "
                                          "Supprimee=0))");
    const QVariantList valeurs{jour, p.at(0), p.at(1)};
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT SUM(n) FROM (") + lesDeuxTables(select) + QStringLiteral(") m"),
                                   valeurs + valeurs, erreur, &ok);
    if (!ok)
        return false;
    // The 0 covers the case where the query returns no row.
    n = q.next() ? q.value(0).toInt() : 0;
    return true;
}

// Counts the readings with a figure for this station (a NULL station matches an empty one), then
// fetches the first and the last by time, with ties broken by Lecture_ID. With no reading it
// returns true and leaves Premiere and Derniere as they were.
bool Calcul_Controle_Soir::lire_lectures(const QDate &jour, Controle_Telephone &t, QString *erreur)
{
    const QString condition = QStringLiteral(" FROM lecture_credit_table WHERE Operateur=? AND Lu_Le>=? AND Lu_Le<? "
                                             "AND Chiffre IS NOT NULL AND COALESCE(Poste, '')=?");
    const QVariantList valeurs{int(t.Op), debut(jour), fin(jour), t.Poste};
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT COUNT(*)") + condition, valeurs, erreur, &ok);
    if (!ok)
        return false;
    if (q.next())
        t.Lectures = q.value(0).toInt();
    if (t.Lectures == 0)
        return true;
    // The same condition and values serve both queries; only the ORDER BY changes.
    for (const bool premiere : {true, false}) {
        q = Executer_Requete(m_db, QStringLiteral("SELECT Lu_Le, Chiffre") + condition
                                       + (premiere ? QStringLiteral(" ORDER BY Lu_Le, Lecture_ID LIMIT 1")
                                                   : QStringLiteral(" ORDER BY Lu_Le DESC, Lecture_ID DESC LIMIT 1")),
                             valeurs, erreur, &ok);
        // The count was positive, so a missing row here is treated as a failed read.
        if (!ok || !q.next())
            return false;
        Lecture_Solde &l = premiere ? t.Premiere : t.Derniere;
        l.Lu_Le = q.value(0).toDateTime();
        l.Chiffre = q.value(1).toDouble();
    }
    return true;
}

bool Calcul_Controle_Soir::lire_cumuls(const QDate &jour, Controle_Telephone &t, QString *erreur)
{
    // A transfer counts when the telephone took it; rows written before that column existed
    // fall back on their creation time, as do bookings and receptions. A success removed from
    // the journal still left the telephone; a removed booking did not happen.
    const QString select = QStringLiteral(
        "SELECT Status, Montant_Transfert, CASE WHEN Status=2 THEN COALESCE(Envoi_Le, TIMESTAMP(Date, Heure))"
        " ELSE TIMESTAMP(Date, Heure) END AS Moment") + Condition_Lignes
        + QStringLiteral(" AND (Status=2 OR (Status IN (4, 10, 11) AND Supprimee=0))");
    // Groups by status and by whether the moment lies between the first and last readings,
    // inclusive. Rows of the day outside that window add only to Hors_Intervalle, since no pair of
    // readings spans them. With readings at 08:00 and 20:00, an operation at 21:15 lands there.
    const QString sql = QStringLiteral("SELECT Status, Moment BETWEEN ? AND ?, COUNT(*), SUM(Montant_Transfert) FROM (")
        + lesDeuxTables(select) + QStringLiteral(") m WHERE Moment>=? AND Moment<? GROUP BY 1, 2");
    const QVariantList lignes = valeursLignes(jour, t);
    // The binding order follows the placeholders' order in the text: the two reading bounds in the
    // outer select list, then the row values for each table, then the day's bounds.
    const QVariantList valeurs = QVariantList{t.Premiere.Lu_Le, t.Derniere.Lu_Le} + lignes + lignes
        + QVariantList{debut(jour), fin(jour)};
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db, sql, valeurs, erreur, &ok);
    if (!ok)
        return false;
    while (q.next()) {
        const int n = q.value(2).toInt();
        if (!q.value(1).toBool()) {
            t.Hors_Intervalle += n;
            continue;
        }
        Cumul_Controle *c = nullptr;
        // Statuses other than these four are not summed, even inside the window.
        switch (Statut_Lu(q.value(0))) {
        case Statut_Transfert::Succes: c = &t.Transferts; break;
        case Statut_Transfert::Manuelle: c = &t.Manuelles; break;
        case Statut_Transfert::Extra: c = &t.Extras; break;
        case Statut_Transfert::Reception: c = &t.Receptions; break;
        default: continue;
        }
        c->Nombre += n;
        c->Montant += q.value(3).toDouble();
    }
    return true;
}

bool Calcul_Controle_Soir::lire_a_verifier(const QDate &jour, Controle_Telephone &t, QString *erreur)
{
    // Unknown rows, and every row a balance contradicts (kinds added later included).
    QVariantList lignes = valeursLignes(jour, t) + QVariantList{Valeur_Stockee(Statut_Transfert::Inconnu)};
    QStringList marques;
    // Contradicted failures and settlements come with who settled them from Lire_Lignes_Marquees.
    QList<int> exclues(std::begin(Verifications_Sans_Doute), std::end(Verifications_Sans_Doute));
    exclues << Verification_Echec_Contredit << Verification_Reglement_Contredit;
    for (int v : std::as_const(exclues)) {
        lignes << v;
        marques << QStringLiteral("?");
    }
    const QString select = QStringLiteral(
        "SELECT Transfert_ID, COALESCE(Envoi_Le, TIMESTAMP(Date, Heure)) AS Moment, Correspondant_Num,"
        " Montant_Transfert, Status, Verification, Ecart, Ancien_Credit, Nouveau_Credit, Message_Transfert")
        + Condition_Lignes + QStringLiteral(" AND (Status=? OR Verification NOT IN (") + marques.join(QLatin1Char(','))
        + QStringLiteral("))");
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT * FROM (") + lesDeuxTables(select)
                                             + QStringLiteral(") m WHERE Moment>=? AND Moment<? ORDER BY Moment, Transfert_ID"),
                                   lignes + lignes + QVariantList{debut(jour), fin(jour)}, erreur, &ok);
    if (!ok)
        return false;
    while (q.next()) {
        Ligne_A_Verifier l;
        l.Transfert_ID = q.value(0).toInt();
        l.Moment = q.value(1).toDateTime();
        l.Numero = q.value(2).toString();
        l.Montant = q.value(3).toDouble();
        l.Status = Statut_Lu(q.value(4));
        l.Verification = q.value(5).toInt();
        // The state is checked in this order: unknown status first, then a gap, else a stored
        // outcome the balance contradicts.
        l.Etat = l.Status == Statut_Transfert::Inconnu      ? QStringLiteral("Résultat inconnu")
            : l.Verification == Verification_Ecart           ? Texte_Status(l.Status) + QStringLiteral(" avec écart")
                                                             : Texte_Status(l.Status) + QStringLiteral(" contredit par le solde");
        l.Raison = raison(l.Status, l.Verification, q.value(6), q.value(7), q.value(8), l.Montant, q.value(9).toString());
        t.A_Verifier << l;
    }
    return true;
}

QString Nom_Telephone(const Controle_Telephone &t)
{
    // Three forms of name. A total gets "(boutique)", a lone telephone gets just the operator, and
    // one of several gets its station, with "poste inconnu" when the station is empty.
    if (t.Total)
        return Nom_Operateur(t.Op) + QStringLiteral(" (boutique)");
    if (t.Telephones < 2)
        return Nom_Operateur(t.Op);
    return Nom_Operateur(t.Op) + QStringLiteral(" — ") + (t.Poste.isEmpty() ? QStringLiteral("poste inconnu") : t.Poste);
}

QString Texte_Montant_Controle(double montant) { return Formater_Montant_Credit(montant) + QStringLiteral(" DA"); }

QString Texte_Lecture(const Lecture_Solde &l)
{
    return Texte_Montant_Controle(l.Chiffre) + QStringLiteral(" à ") + heure(l.Lu_Le);
}

QString Texte_Ecart(const Controle_Telephone &t)
{
    // A negative gap means credit is missing: -200 names 200 as missing. A positive gap gets a
    // leading "+" and is named as too much.
    const double e = t.Ecart();
    if (nul(e))
        return QStringLiteral("0 DA (aucun écart)");
    if (e < 0)
        return Texte_Montant_Controle(e) + QStringLiteral(" (il manque %1)").arg(Texte_Montant_Controle(-e));
    return QStringLiteral("+") + Texte_Montant_Controle(e) + QStringLiteral(" (%1 en trop)").arg(Texte_Montant_Controle(e));
}

QString Texte_Cumul(const Cumul_Controle &c)
{
    return Texte_Montant_Controle(c.Montant) + QStringLiteral(" (%1)").arg(c.Nombre);
}

QStringList Remarques_Controle(const Controle_Telephone &t)
{
    QStringList r;
    // A total only lists what its sum leaves out: telephones without a reading, and operations
    // without a station.
    if (t.Total) {
        r << QStringLiteral("Somme des %1 téléphones de l'opérateur (un par poste).").arg(t.Telephones);
        if (!t.Sans_Lecture.isEmpty())
            r << QStringLiteral("Sans lecture du solde, donc hors de cette somme: %1.")
                     .arg(t.Sans_Lecture.join(QStringLiteral(", ")));
        if (t.Sans_Poste > 0)
            r << QStringLiteral("%1 opération(s) du jour sans poste enregistré: comptée(s) dans aucun téléphone.")
                     .arg(t.Sans_Poste);
        return r;
    }
    // Without a reading, nothing else can be said, so this is the only remark.
    if (t.Lectures == 0) {
        r << QStringLiteral("Aucune lecture du solde ce jour: rien ne peut être contrôlé.");
        return r;
    }
    // A single reading is both the first and the last, so the window is a single instant.
    if (t.Lectures == 1)
        r << QStringLiteral("Une seule lecture du solde ce jour: rien ne peut avoir bougé entre deux lectures.");
    if (t.Hors_Intervalle > 0)
        r << QStringLiteral("%1 opération(s) du jour avant la première ou après la dernière lecture: non comptée(s).")
                 .arg(t.Hors_Intervalle);
    return r;
}

// A total's readings were taken at several times: its sum alone.
static QString lecture(const Controle_Telephone &t, const Lecture_Solde &l)
{
    // A total's times come from different telephones, so only the summed figure is shown.
    return t.Total ? Texte_Montant_Controle(l.Chiffre) : Texte_Lecture(l);
}

// Builds one row per figure, with one value per telephone in the given order; the order matches
// the columns that Preparer_Document_Controle_Soir adds. A telephone without readings, including a
// total whose telephones all lack readings, shows a message in the first row and a dash in the
// others.
QList<Ligne_Chiffres> Lignes_Chiffres(const QList<Controle_Telephone> &telephones)
{
    using Valeur = std::function<QString(const Controle_Telephone &)>;
    const struct
    {
        QString titre;
        Valeur valeur;
        bool important;
    } lignes[] = {
        {QStringLiteral("Première lecture"), [](const Controle_Telephone &t) { return lecture(t, t.Premiere); }, false},
        {QStringLiteral("Dernière lecture"), [](const Controle_Telephone &t) { return lecture(t, t.Derniere); }, false},
        {QStringLiteral("Transferts réussis"), [](const Controle_Telephone &t) { return Texte_Cumul(t.Transferts); }, false},
        {QStringLiteral("Opérations manuelles"), [](const Controle_Telephone &t) { return Texte_Cumul(t.Manuelles); }, false},
        {QStringLiteral("Opérations extra"), [](const Controle_Telephone &t) { return Texte_Cumul(t.Extras); }, false},
        {QStringLiteral("Crédit envoyé"), [](const Controle_Telephone &t) { return Texte_Montant_Controle(t.Envoye()); }, false},
        {QStringLiteral("Crédit reçu"), [](const Controle_Telephone &t) { return Texte_Cumul(t.Receptions); }, false},
        {QStringLiteral("Solde expliqué par le journal"),
         [](const Controle_Telephone &t) { return Texte_Montant_Controle(t.Solde_Explique()); }, true},
        {QStringLiteral("Solde lu"), [](const Controle_Telephone &t) { return Texte_Montant_Controle(t.Solde_Lu()); }, true},
        {QStringLiteral("Écart"), [](const Controle_Telephone &t) { return Texte_Ecart(t); }, true},
    };
    QList<Ligne_Chiffres> r;
    bool premiere = true;
    for (const auto &l : lignes) {
        Ligne_Chiffres c{l.titre, {}, l.important};
        for (const Controle_Telephone &t : telephones) {
            if (t.Lectures > 0)
                c.Valeurs << l.valeur(t);
            else
                c.Valeurs << (premiere ? QStringLiteral("Aucune lecture ce jour") : QStringLiteral("—"));
        }
        r << c;
        premiere = false;
    }
    return r;
}

Document_Controle_Soir Preparer_Document_Controle_Soir(const Controle_Soir &c, const Entete_Boutique &boutique,
                                                       const QDateTime &maintenant)
{
    Document_Controle_Soir d;
    d.Boutique = boutique;
    d.Titre = QStringLiteral("Contrôle du soir");
    d.Periode = QStringLiteral("Journée du ") + c.Jour.toString(QStringLiteral("dd/MM/yyyy"));
    d.Imprime_Le = QStringLiteral("Imprimé le %1 à %2")
                       .arg(maintenant.date().toString(QStringLiteral("dd/MM/yyyy")),
                            maintenant.time().toString(QStringLiteral("HH:mm")));

    // The first column is untitled and holds the row titles. One right-aligned column is added per
    // telephone, in the same order as the values.
    Section_Document chiffres{QStringLiteral("Solde des téléphones"), {{QString(), 3}}, {}, {}, {}};
    for (const Controle_Telephone &t : c.Telephones)
        chiffres.Colonnes << Colonne_Document{Nom_Telephone(t), 4, true};
    for (const Ligne_Chiffres &l : Lignes_Chiffres(c.Telephones)) {
        // The index is taken before the row is appended, so it is that row's own index.
        if (l.Important)
            chiffres.Lignes_Grasses << int(chiffres.Lignes.size());
        chiffres.Lignes << (QStringList{l.Titre} + l.Valeurs);
    }
    d.Sections << chiffres;

    Section_Document remarques{QStringLiteral("Remarques"),
                               {{QStringLiteral("Téléphone"), 3}, {QStringLiteral("Remarque"), 12}}, {}, {}, {}};
    for (const Controle_Telephone &t : c.Telephones)
        for (const QString &r : Remarques_Controle(t))
            remarques.Lignes << QStringList{Nom_Telephone(t), r};
    // The remarks appear only when some telephone has one. The sections after it are always added
    // and rely on their empty text.
    if (!remarques.Lignes.isEmpty())
        d.Sections << remarques;

    d.Sections << Sections_Caisse(c.Caisse);
    d.Sections << Section_A_Verifier(c) << Section_Dettes(c) << Section_Corrections(c);
    return d;
}

QList<Section_Document> Sections_Caisse(const Caisse_Du_Soir &caisse)
{
    Section_Document tableau{QStringLiteral("Caisse du jour"), Colonnes_Caisse(), {}, {}, {}};
    Section_Document remarques{QStringLiteral("Pour compter la caisse"), {{QStringLiteral("Remarque"), 1}}, {}, {}, {}};
    // When the cash could not be computed, only the table comes back, carrying the error as its
    // empty text.
    if (!caisse.Ok) {
        tableau.Si_Vide = QStringLiteral("La caisse n'a pas pu être calculée: ") + caisse.Erreur;
        return {tableau};
    }
    tableau.Lignes = Lignes_Caisse(caisse);
    // The last cash row is shown in bold.
    tableau.Lignes_Grasses << int(tableau.Lignes.size()) - 1;
    for (const QString &r : Remarques_Caisse(caisse))
        remarques.Lignes << QStringList{r};
    return {tableau, remarques};
}

Section_Document Section_A_Verifier(const Controle_Soir &c)
{
    Section_Document lignes{QStringLiteral("Opérations à vérifier (résultat inconnu, écart, contredites par le solde)"),
                            {{QStringLiteral("Téléphone"), 3},
                             {QStringLiteral("Heure"), 2},
                             {QStringLiteral("Numéro"), 3},
                             {QStringLiteral("Montant"), 3, true},
                             {QStringLiteral("État"), 4},
                             {QStringLiteral("Raison"), 15}},
                            {},
                            QStringLiteral("Aucune opération à vérifier."),
                            {}};
    // The rows to verify of each telephone come first, in telephone order, followed by the day's
    // marked rows. Both give six cells matching the columns.
    for (const Controle_Telephone &t : c.Telephones)
        for (const Ligne_A_Verifier &l : t.A_Verifier)
            lignes.Lignes << QStringList{Nom_Telephone(t), heure(l.Moment), Numero_Affiche(l.Numero),
                                         Formater_Montant_Journal(l.Montant), l.Etat, l.Raison};
    for (const Ligne_Marquee &l : c.Marquees)
        lignes.Lignes << Cellules_Ligne_Marquee(l);
    return lignes;
}

Section_Document Section_Dettes(const Controle_Soir &c)
{
    Section_Document dettes{QStringLiteral("Dettes non expliquées par leurs mouvements"),
                            {{QStringLiteral("Compte"), 2},
                             {QStringLiteral("Nom"), 4},
                             {QStringLiteral("Dette"), 3, true},
                             {QStringLiteral("Mouvements"), 3, true},
                             {QStringLiteral("Raison"), 8}},
                            {},
                            c.Erreur_Dettes.isEmpty()
                                ? QStringLiteral("Toutes les dettes sont expliquées par leurs mouvements.")
                                : QStringLiteral("Le contrôle des dettes n'a pas pu être fait: ") + c.Erreur_Dettes,
                            {}};
    // Each account is labelled "Client" or "Dépanneur", followed by its debt, the sum of its
    // movements and the reason.
    for (const Dette_Inexpliquee &x : c.Dettes)
        dettes.Lignes << QStringList{x.Compte == Compte_Dette::Client ? QStringLiteral("Client") : QStringLiteral("Dépanneur"),
                                     x.Nom, Texte_Montant_Controle(x.Credit), Texte_Montant_Controle(x.Somme_Mouvements),
                                     x.Raison};
    return dettes;
}

Section_Document Section_Corrections(const Controle_Soir &c)
{
    Section_Document s{QStringLiteral("Dettes corrigées à la main et versements supprimés"),
                       {{QStringLiteral("Heure"), 2},
                        {QStringLiteral("Compte"), 2},
                        {QStringLiteral("Nom"), 4},
                        {QStringLiteral("Changement"), 3},
                        {QStringLiteral("Montant"), 3, true},
                        {QStringLiteral("Par"), 3},
                        {QStringLiteral("Motif"), 8}},
                       {},
                       QStringLiteral("Aucune dette corrigée ni aucun versement supprimé ce jour."),
                       {}};
    for (const Correction_Du_Jour &x : c.Corrections) {
        // The station is put in parentheses after the user when one is recorded.
        const QString par = x.Poste.isEmpty() ? x.Utilisateur : x.Utilisateur + QStringLiteral(" (") + x.Poste + QLatin1Char(')');
        // Positive amounts get an explicit "+". Zero and negative amounts get nothing added here.
        s.Lignes << QStringList{heure(x.Le), x.Compte == Compte_Dette::Client ? QStringLiteral("Client") : QStringLiteral("Dépanneur"),
                                x.Nom, x.Genre, (x.Montant > 0 ? QStringLiteral("+") : QString()) + Texte_Montant_Controle(x.Montant),
                                par, x.Motif};
    }
    return s;
}
