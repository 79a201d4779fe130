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

QDateTime debut(const QDate &jour) { return QDateTime(jour, QTime(0, 0)); }
QDateTime fin(const QDate &jour) { return QDateTime(jour.addDays(1), QTime(0, 0)); }

// The rows of an operator created the day before (taken after midnight) or on the day.
const QString Condition_Lignes = QStringLiteral(
    " FROM %1 WHERE Date BETWEEN ? AND ? AND (Correspondant_Num LIKE ? OR Correspondant_Num LIKE ?)");

QVariantList valeursLignes(const QDate &jour, Operateur op)
{
    const QStringList p = prefixes(op);
    return {jour.addDays(-1), jour, p.at(0), p.at(1)};
}

bool nul(double v) { return std::fabs(v) < 0.005; }

QString heure(const QDateTime &m) { return m.time().toString(QStringLiteral("HH:mm:ss")); }

QString raison(Statut_Transfert status, int verification, const QVariant &ecart, const QVariant &avant, const QVariant &apres,
               double montant, const QString &message)
{
    const bool soldes = !avant.isNull() && !apres.isNull();
    const double baisse = soldes ? avant.toDouble() - apres.toDouble() : 0;
    const QString mouvement = soldes ? (baisse >= 0 ? QStringLiteral("Le solde a baissé de %1")
                                                    : QStringLiteral("Le solde a monté de %1"))
                                           .arg(Texte_Montant_Controle(std::fabs(baisse)))
                                     : QString();
    if (status == Statut_Transfert::Inconnu) {
        switch (verification) {
        case Verification_Solde_Inexplique:
            if (soldes)
                return mouvement + QStringLiteral(" pour un transfert de ") + Texte_Montant_Controle(montant)
                    + QStringLiteral(": à régler à la main");
            return message.isEmpty() ? QStringLiteral("Le solde a bougé d'un autre montant: à régler à la main") : message;
        case Verification_Solde_Non_Lu:
            return QStringLiteral("Aucune lecture du solde ne permet de trancher: à régler à la main");
        default:
            return QStringLiteral("En attente de la prochaine lecture du solde");
        }
    }
    const double e = !ecart.isNull() ? ecart.toDouble() : baisse - montant;
    QString texte = QStringLiteral("Écart de %1").arg(Texte_Montant_Controle(e));
    if (soldes)
        texte = mouvement + QStringLiteral(" pour un transfert de ") + Texte_Montant_Controle(montant)
            + QStringLiteral(" (écart de ") + Texte_Montant_Controle(e) + QLatin1Char(')');
    return texte;
}

} // namespace

bool Controle_Telephone::Sans_Ecart() const { return nul(Ecart()); }

Controle_Soir Calcul_Controle_Soir::Calculer(const QDate &jour, const QList<Operateur> &operateurs, bool dettes)
{
    Controle_Soir c;
    c.Jour = jour;
    if (!m_db.isOpen()) {
        c.Erreur = QStringLiteral("La base de données n'est pas accessible!");
        return c;
    }
    for (Operateur op : operateurs) {
        Controle_Telephone t;
        t.Op = op;
        if (!lire_lectures(jour, t, &c.Erreur) || (t.Lectures > 0 && !lire_cumuls(jour, t, &c.Erreur))
            || !lire_a_verifier(jour, t, &c.Erreur))
            return c;
        c.Telephones << t;
    }
    c.Marquees = Lire_Lignes_Marquees(m_db, jour, Minutes_Operation_Bloquee, &c.Erreur);
    if (!c.Erreur.isEmpty())
        return c;
    if (dettes)
        c.Dettes = Controler_Dettes(m_db, jour, &c.Erreur_Dettes);
    c.Ok = true;
    return c;
}

bool Calcul_Controle_Soir::lire_lectures(const QDate &jour, Controle_Telephone &t, QString *erreur)
{
    const QString condition = QStringLiteral(
        " FROM lecture_credit_table WHERE Operateur=? AND Lu_Le>=? AND Lu_Le<? AND Chiffre IS NOT NULL");
    const QVariantList valeurs{int(t.Op), debut(jour), fin(jour)};
    bool ok = false;
    QSqlQuery q = Executer_Requete(m_db, QStringLiteral("SELECT COALESCE(Poste, ''), COUNT(*)") + condition
                                             + QStringLiteral(" GROUP BY COALESCE(Poste, '') ORDER BY 1"),
                                   valeurs, erreur, &ok);
    if (!ok)
        return false;
    while (q.next()) {
        t.Lectures += q.value(1).toInt();
        if (!q.value(0).toString().isEmpty())
            t.Postes << q.value(0).toString();
    }
    if (t.Lectures == 0)
        return true;
    for (const bool premiere : {true, false}) {
        q = Executer_Requete(m_db, QStringLiteral("SELECT Lu_Le, Chiffre") + condition
                                       + (premiere ? QStringLiteral(" ORDER BY Lu_Le, Lecture_ID LIMIT 1")
                                                   : QStringLiteral(" ORDER BY Lu_Le DESC, Lecture_ID DESC LIMIT 1")),
                             valeurs, erreur, &ok);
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
    const QString sql = QStringLiteral("SELECT Status, Moment BETWEEN ? AND ?, COUNT(*), SUM(Montant_Transfert) FROM (")
        + lesDeuxTables(select) + QStringLiteral(") m WHERE Moment>=? AND Moment<? GROUP BY 1, 2");
    const QVariantList lignes = valeursLignes(jour, t.Op);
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
    const QString select = QStringLiteral(
        "SELECT Transfert_ID, COALESCE(Envoi_Le, TIMESTAMP(Date, Heure)) AS Moment, Correspondant_Num,"
        " Montant_Transfert, Status, Verification, Ecart, Ancien_Credit, Nouveau_Credit, Message_Transfert")
        + Condition_Lignes + QStringLiteral(" AND (Status=? OR Verification=?)");
    const QVariantList lignes = valeursLignes(jour, t.Op) + QVariantList{Valeur_Stockee(Statut_Transfert::Inconnu), Verification_Ecart};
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
        l.Etat = l.Status == Statut_Transfert::Inconnu ? QStringLiteral("Résultat inconnu")
                                                       : Texte_Status(l.Status) + QStringLiteral(" avec écart");
        l.Raison = raison(l.Status, l.Verification, q.value(6), q.value(7), q.value(8), l.Montant, q.value(9).toString());
        t.A_Verifier << l;
    }
    return true;
}

QString Texte_Montant_Controle(double montant) { return Formater_Montant_Credit(montant) + QStringLiteral(" DA"); }

QString Texte_Lecture(const Lecture_Solde &l)
{
    return Texte_Montant_Controle(l.Chiffre) + QStringLiteral(" à ") + heure(l.Lu_Le);
}

QString Texte_Ecart(const Controle_Telephone &t)
{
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
    if (t.Lectures == 0) {
        r << QStringLiteral("Aucune lecture du solde ce jour: rien ne peut être contrôlé.");
        return r;
    }
    if (t.Lectures == 1)
        r << QStringLiteral("Une seule lecture du solde ce jour: rien ne peut avoir bougé entre deux lectures.");
    if (t.Postes.size() > 1)
        r << QStringLiteral("Lectures de plusieurs postes (%1): si chacun a son téléphone, les chiffres les mélangent.")
                 .arg(t.Postes.join(QStringLiteral(", ")));
    if (t.Hors_Intervalle > 0)
        r << QStringLiteral("%1 opération(s) du jour avant la première ou après la dernière lecture: non comptée(s).")
                 .arg(t.Hors_Intervalle);
    return r;
}

QList<Ligne_Chiffres> Lignes_Chiffres(const QList<Controle_Telephone> &telephones)
{
    using Valeur = std::function<QString(const Controle_Telephone &)>;
    const struct
    {
        QString titre;
        Valeur valeur;
        bool important;
    } lignes[] = {
        {QStringLiteral("Première lecture"), [](const Controle_Telephone &t) { return Texte_Lecture(t.Premiere); }, false},
        {QStringLiteral("Dernière lecture"), [](const Controle_Telephone &t) { return Texte_Lecture(t.Derniere); }, false},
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

    Section_Document chiffres{QStringLiteral("Solde des téléphones"), {{QString(), 3}}, {}, {}, {}};
    for (const Controle_Telephone &t : c.Telephones)
        chiffres.Colonnes << Colonne_Document{Nom_Operateur(t.Op), 4, true};
    for (const Ligne_Chiffres &l : Lignes_Chiffres(c.Telephones)) {
        if (l.Important)
            chiffres.Lignes_Grasses << int(chiffres.Lignes.size());
        chiffres.Lignes << (QStringList{l.Titre} + l.Valeurs);
    }
    d.Sections << chiffres;

    Section_Document remarques{QStringLiteral("Remarques"),
                               {{QStringLiteral("Opérateur"), 2}, {QStringLiteral("Remarque"), 12}}, {}, {}, {}};
    for (const Controle_Telephone &t : c.Telephones)
        for (const QString &r : Remarques_Controle(t))
            remarques.Lignes << QStringList{Nom_Operateur(t.Op), r};
    if (!remarques.Lignes.isEmpty())
        d.Sections << remarques;

    d.Sections << Section_A_Verifier(c) << Section_Dettes(c);
    return d;
}

Section_Document Section_A_Verifier(const Controle_Soir &c)
{
    Section_Document lignes{QStringLiteral("Opérations à vérifier (écart ou résultat inconnu)"),
                            {{QStringLiteral("Opérateur"), 3},
                             {QStringLiteral("Heure"), 2},
                             {QStringLiteral("Numéro"), 3},
                             {QStringLiteral("Montant"), 3, true},
                             {QStringLiteral("État"), 4},
                             {QStringLiteral("Raison"), 15}},
                            {},
                            QStringLiteral("Aucune opération à vérifier."),
                            {}};
    for (const Controle_Telephone &t : c.Telephones)
        for (const Ligne_A_Verifier &l : t.A_Verifier)
            lignes.Lignes << QStringList{Nom_Operateur(t.Op), heure(l.Moment), Numero_Affiche(l.Numero),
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
    for (const Dette_Inexpliquee &x : c.Dettes)
        dettes.Lignes << QStringList{x.Compte == Compte_Dette::Client ? QStringLiteral("Client") : QStringLiteral("Dépanneur"),
                                     x.Nom, Texte_Montant_Controle(x.Credit), Texte_Montant_Controle(x.Somme_Mouvements),
                                     x.Raison};
    return dettes;
}
