// The evening check of each telephone on a scripted day with known figures: readings, successes
// (one with an écart), a failure, an unknown, a manual and an extra operation, a reception, rows
// of another operator, of another day and after the last reading; the same day archived; a day
// without reading; the window offscreen; the PDF read back with pdftotext.

#include "storage/reglages_informations.h"
#include "journal/actions_operation.h"
#include "accounts/comptes_clients.h"
#include "entry/operation_manuelle.h"
#include "journal/controle_soir.h"
#include "storage/mouvement_dette.h"
#include "journal/ligne_transfert.h"
#include "journal/ui/controle_soir_form.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QSqlDatabase db() { return Serveur_Test::Base(); }

// A fixed day keeps the scripted figures independent of the clock. The tests that use today's date
// seed their own rows.
const QDate Jour(2026, 11, 20);

// Milliseconds are part of the format, so times like the 250 ms sending time of the first row
// compare exactly.
QDateTime a(const QDate &jour, const QString &heure) { return QDateTime(jour, QTime::fromString(heure, "HH:mm:ss.zzz")); }

// Stores one balance reading. Credit and Chiffre both get the same figure and Bonus is 0. Without
// an explicit station, the reading belongs to the default station.
void lecture(Operateur op, const QDateTime &quand, double chiffre, const QString &poste = "POSTE-1")
{
    QVERIFY(Executer_SQL(db(), "INSERT INTO lecture_credit_table (Operateur, Lu_Le, Credit, Bonus, Chiffre, Poste)"
                               " VALUES (?, ?, ?, 0, ?, ?)",
                         {int(op), quand, chiffre, chiffre, poste}));
}

// One journal row to insert. The defaults let aggregate initialisers stop after the sending time
// when the remaining fields don't matter.
struct Ligne
{
    int id;
    int mode;
    QString numero;
    double montant;
    Statut_Transfert status;
    QDate date;
    QString heure;          // creation time
    QString envoi;          // when the telephone took it, empty: none
    int verification = 0;
    QVariant ecart = {};
    QVariant avant = {};
    QVariant apres = {};
    int supprimee = 0;
    QVariant poste = {};    // the station that took it, null: an older row
};

// Inserts the row with Supplement 0 and User_ID 1. An empty sending time stores a null Envoi_Le
// with Requete_Envoyee 0, otherwise Requete_Envoyee 1. A null station is stored as a typed string
// null.
void ligne(const Ligne &l)
{
    QVERIFY(Executer_SQL(
        db(),
        "INSERT INTO transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Status, Date, Heure,"
        " Supplement, User_ID, Envoi_Le, Requete_Envoyee, Verification, Ecart, Ancien_Credit, Nouveau_Credit, Supprimee,"
        " Poste) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
        {l.id, l.mode, l.numero, l.montant, Valeur_Stockee(l.status), l.date, QTime::fromString(l.heure, "HH:mm:ss"),
         l.envoi.isEmpty() ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(a(l.date, l.envoi)),
         l.envoi.isEmpty() ? 0 : 1, l.verification, l.ecart, l.avant, l.apres, l.supprimee,
         l.poste.isNull() ? QVariant(QMetaType::fromType<QString>()) : l.poste}));
}

// Djezzy's telephone: 50 000 at 08:00, then 1 000 and 2 000 (which took 2 100) out, 300 taken by a
// transfer of unknown outcome, a manual 300 and an extra 400 out, 1 500 received, 250 out by an
// older row without its taking time: 47 150 read at 19:00. The journal explains
// 50 000 - (1 000 + 2 000 + 250 + 300 + 400) + 1 500 = 47 550: 400 DA are missing (the écart of 100
// and the 300 of the unknown row).
void journee_scriptee()
{
    // The reading of the evening before carries an outsized figure. If it were taken as the first
    // reading, the expected start of 50 000 would fail.
    lecture(Djezzy, a(Jour.addDays(-1), "23:50:00.000"), 99999); // the evening before
    lecture(Djezzy, a(Jour, "08:00:00.000"), 50000);
    lecture(Djezzy, a(Jour, "12:00:00.000"), 47000);
    lecture(Djezzy, a(Jour, "19:00:00.000"), 47150);
    lecture(Mobilis, a(Jour, "09:00:00.000"), 60000);
    lecture(Mobilis, a(Jour, "18:00:00.000"), 55000);
    const QVariant rien;
    // For the operator of the 07 and masked 047 numbers, rows 1, 2 and 8 give the 3 successes
    // totalling 3 250. Failure 3 and unknown 4 count as no transfer. Row 9 is removed, row 10
    // belongs to another operator, rows 11 and 13 fall on the previous day, and row 12 comes after
    // the last reading.
    const Ligne lignes[] = {
        {1, 1, "0770000001", 1000, Statut_Transfert::Succes, Jour, "08:59:58", "09:00:00.250"},
        {2, 1, "0770000002", 2000, Statut_Transfert::Succes, Jour, "09:59:59", "10:00:00.000", Verification_Ecart, 100, 49000, 46900},
        {3, 1, "0770000003", 500, Statut_Transfert::Echec, Jour, "10:59:59", "11:00:00.000"},
        {4, 1, "0770000004", 700, Statut_Transfert::Inconnu, Jour, "12:59:59", "13:00:00.000", Verification_Solde_Inexplique, rien,
         46900, 46600},
        {5, 11, "0770000005", 300, Statut_Transfert::Manuelle, Jour, "14:00:00", ""},
        {6, 156, "0770000006", 400, Statut_Transfert::Extra, Jour, "15:00:00", ""},
        {7, 7, "0770000007", 1500, Statut_Transfert::Reception, Jour, "16:00:00", ""},
        {8, 1, "0470000008", 250, Statut_Transfert::Succes, Jour, "17:00:00", ""}, // masked Djezzy number, older row
        {9, 11, "0770000009", 999, Statut_Transfert::Manuelle, Jour, "17:30:00", "", 0, rien, rien, rien, 1}, // removed booking
        {10, 1, "0660000010", 5000, Statut_Transfert::Succes, Jour, "10:29:59", "10:30:00.000"},             // Mobilis
        {11, 1, "0770000011", 800, Statut_Transfert::Succes, Jour.addDays(-1), "15:00:00", "15:00:00.000"},  // day before
        {12, 1, "0770000012", 600, Statut_Transfert::Succes, Jour, "19:29:59", "19:30:00.000"},              // after the last reading
        {13, 1, "0770000013", 900, Statut_Transfert::Inconnu, Jour.addDays(-1), "20:00:00", "20:00:00.000"}, // day before
    };
    for (const Ligne &l : lignes)
        ligne(l);
}

// Runs pdftotext with layout kept and writes to stdout, waiting up to 30 s. NFKC folds
// compatibility characters such as no-break spaces, so "47 550 DA" can be matched with plain
// spaces.
QString texte_pdf(const QString &chemin)
{
    QProcess p;
    p.start("pdftotext", {"-layout", chemin, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

QString cellule(QTableWidget *t, int ligne, int colonne)
{
    // A missing item gives an empty string, so a title not found by ligne_titree (-1) fails the
    // comparison instead of crashing.
    return t->item(ligne, colonne) ? t->item(ligne, colonne)->text() : QString();
}

// Finds a row by its vertical header text, so checks don't depend on the order of the figure
// lines. Returns -1 when no row has that title.
int ligne_titree(QTableWidget *t, const QString &titre)
{
    for (int i = 0; i < t->rowCount(); ++i)
        if (t->verticalHeaderItem(i) && t->verticalHeaderItem(i)->text() == titre)
            return i;
    return -1;
}

} // namespace

class TestControleSoir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test: the database is reset and the scripted day is re-seeded, so edits
    // made by one test never reach another.
    void init()
    {
        Serveur_Test::Reinitialiser();
        journee_scriptee();
    }

    void scriptedDayFigures_data()
    {
        QTest::addColumn<bool>("archive");
        QTest::newRow("journal") << false;
        QTest::newRow("archive") << true;
    }

    void scriptedDayFigures()
    {
        QFETCH(bool, archive);
        if (archive) {
            // Copies every row into the archive with SELECT *, which requires both tables to have
            // the same column layout. Then the journal is emptied, so the same figures must come
            // from the archive alone.
            QVERIFY(Executer_SQL(db(), "INSERT INTO transfert_archive_table SELECT * FROM transfert_table"));
            QVERIFY(Executer_SQL(db(), "DELETE FROM transfert_table"));
        }
        // Telephones come back in the order asked: the first operator at index 0, the second at 1,
        // the third at 2.
        const Controle_Soir c = Calcul_Controle_Soir(db()).Calculer(Jour, {Mobilis, Djezzy, Ooredoo});
        QVERIFY2(c.Ok, qPrintable(c.Erreur));
        QCOMPARE(c.Telephones.size(), 3);

        const Controle_Telephone &d = c.Telephones.at(1);
        QCOMPARE(d.Op, Djezzy);
        // Three readings that day; the reading of the evening before is not counted.
        QCOMPARE(d.Lectures, 3);
        QCOMPARE(d.Premiere.Lu_Le, a(Jour, "08:00:00.000"));
        QCOMPARE(d.Premiere.Chiffre, 50000.0);
        QCOMPARE(d.Derniere.Lu_Le, a(Jour, "19:00:00.000"));
        QCOMPARE(d.Derniere.Chiffre, 47150.0);
        QCOMPARE(d.Transferts.Nombre, 3);
        QCOMPARE(d.Transferts.Montant, 3250.0);
        QCOMPARE(d.Manuelles.Nombre, 1);
        QCOMPARE(d.Manuelles.Montant, 300.0);
        QCOMPARE(d.Extras.Montant, 400.0);
        QCOMPARE(d.Receptions.Nombre, 1);
        QCOMPARE(d.Receptions.Montant, 1500.0);
        // Sent is 3 250 + 300 manual + 400 extra = 3 950. The explained balance is 50 000 - 3 950
        // + 1 500 received = 47 550, against 47 150 read, so the gap is -400.
        QCOMPARE(d.Envoye(), 3950.0);
        QCOMPARE(d.Solde_Explique(), 47550.0);
        QCOMPARE(d.Ecart(), -400.0);
        QVERIFY(!d.Sans_Ecart());
        // Row 12 was sent at 19:30, after the 19:00 reading, so it is counted outside the interval
        // instead of in the figures.
        QCOMPARE(d.Hors_Intervalle, 1);
        QCOMPARE(Texte_Ecart(d), QString("-400 DA (il manque 400 DA)"));

        // Only the success with a gap (row 2) and the unknown outcome (row 4) need checking. The
        // unknown from the previous day is not listed.
        QCOMPARE(d.A_Verifier.size(), 2);
        QCOMPARE(d.A_Verifier.at(0).Transfert_ID, 2);
        QCOMPARE(d.A_Verifier.at(0).Moment, a(Jour, "10:00:00.000"));
        QCOMPARE(d.A_Verifier.at(0).Etat, QString("Succès avec écart"));
        // 49 000 before and 46 900 after is a drop of 2 100 for a 2 000 transfer, hence the 100
        // gap.
        QCOMPARE(d.A_Verifier.at(0).Raison,
                 QString("Le solde a baissé de 2 100 DA pour un transfert de 2 000 DA (écart de 100 DA)"));
        QCOMPARE(d.A_Verifier.at(1).Transfert_ID, 4);
        QCOMPARE(d.A_Verifier.at(1).Etat, QString("Résultat inconnu"));
        // Row 4 went from 46 900 to 46 600, a drop of 300 for a 700 transfer, which needs manual
        // settling.
        QCOMPARE(d.A_Verifier.at(1).Raison,
                 QString("Le solde a baissé de 300 DA pour un transfert de 700 DA: à régler à la main"));

        const Controle_Telephone &m = c.Telephones.at(0);
        QCOMPARE(m.Op, Mobilis);
        QCOMPARE(m.Transferts.Montant, 5000.0);
        // 60 000 read at the start minus the single 5 000 transfer equals the 55 000 read at the
        // end, so there is no gap.
        QCOMPARE(m.Solde_Explique(), 55000.0);
        QVERIFY(m.Sans_Ecart());
        QCOMPARE(Texte_Ecart(m), QString("0 DA (aucun écart)"));
        QVERIFY(m.A_Verifier.isEmpty());

        // No reading: no figure, said in words.
        const Controle_Telephone &o = c.Telephones.at(2);
        QCOMPARE(o.Lectures, 0);
        const QList<Ligne_Chiffres> lignes = Lignes_Chiffres(c.Telephones);
        // Valeurs is indexed by telephone. The third telephone has no reading, so the first line
        // explains why and every other line shows a dash.
        QCOMPARE(lignes.first().Valeurs.at(2), QString("Aucune lecture ce jour"));
        for (int i = 1; i < lignes.size(); ++i)
            QCOMPARE(lignes.at(i).Valeurs.at(2), QString("—"));
        QCOMPARE(lignes.last().Titre, QString("Écart"));
        QCOMPARE(lignes.last().Valeurs.at(0), QString("0 DA (aucun écart)"));
        QVERIFY(Remarques_Controle(o).first().startsWith("Aucune lecture du solde ce jour"));
    }

    // The drawer of a day per user, from the ledger and the journal: payments (one deleted),
    // walk-in sales in both tables, supplements, a customer's operation marked paid, and what is
    // not cash (a customer's unpaid transfer, a failure, an unknown walk-in sale, a correction).
    void cashDrawerPerUser()
    {
        QString erreur;
        // The ledger tables must exist before any Mouvoir_Dette call.
        QVERIFY2(Installer_Mouvements_Dette(db(), &erreur), qPrintable(erreur));
        QVERIFY(Executer_SQL(db(), "INSERT INTO user_table (User_ID, Nom, UserName, PassWord, Type_ID, Actif) VALUES "
                                   "(1, 'Samir', 'SAMIR', '', 1, 1), (2, 'Nadia', 'NADIA', '', 0, 1)"));
        QVERIFY(Executer_SQL(db(), "INSERT INTO client_table (Client_ID, Nom, Credit) VALUES (1, 'CLIENT A', 0)"));
        QVERIFY(Executer_SQL(db(), "INSERT INTO depanneur_table (Depanneur_ID, Nom, Credit) VALUES (1, 'DEP', 0)"));
        // The ledger stamps movements with the server's date, so the journal rows use that date
        // too; otherwise the two would not fall on the same day.
        const QDate jour = Valeur_SQL(db(), "SELECT CURDATE()").toDate(); // the ledger stamps with the server's clock
        auto operation = [&](const char *table, int id, int user, double montant, double supplement, Statut_Transfert st,
                             const QVariant &client) {
            QVERIFY(Executer_SQL(db(),
                                 QString("INSERT INTO %1 (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Supplement,"
                                         " Status, Date, Heure, User_ID, Client_Debite) VALUES (?, 1, '0550000100', ?, ?, ?, ?, '10:00:00', ?, ?)")
                                     .arg(table),
                                 {id, montant, supplement, Valeur_Stockee(st), jour, user, client}));
        };
        const QVariant aucun(QMetaType::fromType<int>());
        operation("transfert_table", 101, 1, 1000, 20, Statut_Transfert::Succes, aucun);       // walk-in
        operation("transfert_archive_table", 102, 2, 400, 10, Statut_Transfert::Succes, aucun); // walk-in, archived
        operation("transfert_table", 103, 1, 1500, 30, Statut_Transfert::Succes, 1);           // customer, paid below
        operation("transfert_table", 104, 1, 900, 0, Statut_Transfert::Succes, 1);             // customer, on credit
        operation("transfert_table", 105, 2, 500, 10, Statut_Transfert::Echec, aucun);         // failed: no sale
        operation("transfert_table", 106, 2, 700, 0, Statut_Transfert::Inconnu, aucun);        // walk-in, unknown
        operation("transfert_table", 107, 1, 800, 0, Statut_Transfert::Succes, aucun);
        // Row 107 is moved to the day before after insertion, so its 800 must appear in no total.
        QVERIFY(Executer_SQL(db(), "UPDATE transfert_table SET Date=? WHERE Transfert_ID=107", {jour.addDays(-1)})); // another day

        const Auteur_Mouvement samir{1, "POSTE-1"}, nadia{2, "POSTE-2"};
        // Debits the customer for operation 103 before marking it paid. The paid mark then counts
        // its 1 500 as paid operations for user 1.
        QVERIFY2(Mouvoir_Dette(db(), Compte_Dette::Client, 1, 2400, Contexte(Raison_Mouvement::Transfert, samir, 103), &erreur),
                 qPrintable(erreur));
        QCOMPARE(Marquer_Operation_Payee(db(), 103, true, &erreur, {1, "POSTE-1"}), Issue_Action::Faite);
        // Payments of 2 000 and 3 000 minus a deleted payment of 500 give user 2 payments of 4 500
        // in 3 movements. The -300 modification counts as a correction, not as a payment.
        QVERIFY(Mouvoir_Dette(db(), Compte_Dette::Client, 1, -2000, Contexte(Raison_Mouvement::Versement, nadia), &erreur));
        QVERIFY(Mouvoir_Dette(db(), Compte_Dette::Depanneur, 1, -3000, Contexte(Raison_Mouvement::Versement, nadia), &erreur));
        QVERIFY(Mouvoir_Dette(db(), Compte_Dette::Depanneur, 1, 500, Contexte(Raison_Mouvement::Suppression_Versement, nadia), &erreur));
        QVERIFY(Mouvoir_Dette(db(), Compte_Dette::Client, 1, -300, Contexte(Raison_Mouvement::Modification, nadia), &erreur));
        // A free-text reason still counts as a correction for user 1, giving -300 and -50, that is
        // -350 over 2 corrections in the total.
        QVERIFY(Mouvoir_Dette(db(), Compte_Dette::Client, 1, -50, Contexte("Correction: erreur de saisie", samir), &erreur));

        const Caisse_Du_Soir c = Calculer_Caisse_Du_Soir(db(), jour);
        QVERIFY2(c.Ok, qPrintable(c.Erreur));
        QCOMPARE(c.Utilisateurs.size(), 2);
        // User 2 is expected at index 0 and user 1 at index 1.
        const Caisse_Utilisateur &n = c.Utilisateurs.at(0), &s = c.Utilisateurs.at(1);
        QCOMPARE(n.Nom, QString("Nadia"));
        QCOMPARE(n.Versements.Montant, 4500.0);
        QCOMPARE(n.Versements.Nombre, 3);
        QCOMPARE(n.Ventes_Comptant.Montant, 400.0);
        QCOMPARE(n.Supplements.Montant, 10.0);
        QCOMPARE(n.Ventes_En_Suspens.Montant, 700.0);
        QCOMPARE(n.Corrections.Nombre, 1);
        // For user 2, expected cash is 4 500 payments + 400 archived walk-in + 10 supplement = 4
        // 910. The unknown 700 sits aside as pending, not as cash.
        QCOMPARE(n.Attendu(), 4910.0);
        QCOMPARE(s.Nom, QString("Samir"));
        QCOMPARE(s.Ventes_Comptant.Montant, 1000.0);
        QCOMPARE(s.Operations_Payees.Montant, 1500.0);
        QCOMPARE(s.Supplements.Montant, 50.0);
        QCOMPARE(s.Corrections.Nombre, 1); // a kind of correction the ledger did not know before
        // For user 1, expected cash is 1 000 walk-in + 1 500 paid operation + 20 and 30
        // supplements = 2 550. The customer's credit sale adds nothing.
        QCOMPARE(s.Attendu(), 2550.0);
        QCOMPARE(c.Total.Attendu(), 7460.0);

        const QList<QStringList> lignes = Lignes_Caisse(c);
        QCOMPARE(lignes.size(), 3);
        // The total row adds both users: 1 400 cash sales (2) and 60 of supplements (3), for 7 460
        // expected.
        QCOMPARE(lignes.last(), (QStringList{"Total du jour", "4 500 DA (3)", "1 400 DA (2)", "1 500 DA (1)", "60 DA (3)",
                                             "7 460 DA", "-350 DA (2)"}));
        QCOMPARE(lignes.at(1).at(5), QString("2 550 DA"));
        const QStringList remarques = Remarques_Caisse(c);
        QVERIFY(remarques.at(0).contains("7 460 DA"));
        QVERIFY(remarques.at(1).startsWith("1 vente(s) au comptant au résultat inconnu (700 DA)"));

        // Marked unpaid again: the cash goes back.
        QCOMPARE(Marquer_Operation_Payee(db(), 103, false, &erreur, {1, "POSTE-1"}), Issue_Action::Faite);
        // Removing the paid mark takes back the 1 500: 7 460 - 1 500 = 5 960.
        QCOMPARE(Calculer_Caisse_Du_Soir(db(), jour).Total.Attendu(), 5960.0);
        // A day without cash says so.
        const Caisse_Du_Soir vide = Calculer_Caisse_Du_Soir(db(), jour.addDays(-3));
        QVERIFY(vide.Ok && vide.Utilisateurs.isEmpty());
        QCOMPARE(Lignes_Caisse(vide).first().at(5), QString("0 DA"));
        QVERIFY(Remarques_Caisse(vide).first().startsWith("Aucun encaissement ce jour"));
    }

    // Two stations each hold a Mobilis SIM: each telephone is checked on its own readings and
    // rows (a manual operation records its station too), the shop's total stands beside them,
    // and a row without a station is counted in neither and said.
    void twoStationsOfOneOperator()
    {
        const QDate jour = Jour.addDays(2);
        const QVariant rien;
        lecture(Mobilis, a(jour, "08:00:00.000"), 10000, "POSTE-A");
        lecture(Mobilis, a(jour, "08:30:00.000"), 20000, "POSTE-B");
        lecture(Mobilis, a(jour, "18:00:00.000"), 8800, "POSTE-A");
        lecture(Mobilis, a(jour, "18:30:00.000"), 18500, "POSTE-B");
        // Station A is read from 10 000 to 8 800 and sends 1 000: 10 000 - 1 000 = 9 000, so 200
        // are missing.
        ligne({30, 1, "0660000030", 1000, Statut_Transfert::Succes, jour, "09:59:59", "10:00:00.000", 0, rien, rien, rien, 0,
               "POSTE-A"});
        ligne({31, 1, "0660000031", 1000, Statut_Transfert::Succes, jour, "10:59:59", "11:00:00.000", 0, rien, rien, rien, 0,
               "POSTE-B"});
        // A row without a station belongs to neither telephone. The shop column counts it in
        // Sans_Poste, not in the amounts.
        ligne({32, 1, "0660000032", 300, Statut_Transfert::Succes, jour, "13:00:00", ""}); // no station
        Operation_Manuelle m;
        m.Numero = "0660000033";
        m.Montant = 500;
        m.User_ID = 1;
        m.Instant = a(jour, "12:00:00.000");
        m.Poste = "POSTE-B";
        QString erreur;
        // Recorded through the manual-operation path with station B. Station B's 20 000 - 1 000 -
        // 500 = 18 500 matches its reading exactly.
        QVERIFY2(Enregistrer_Operation_Manuelle(db(), m, &erreur) > 0, qPrintable(erreur));

        const Controle_Soir c = Calcul_Controle_Soir(db()).Calculer(jour, {Mobilis});
        QVERIFY2(c.Ok, qPrintable(c.Erreur));
        // One telephone per station, then the shop's sum, for a single operator asked.
        QCOMPARE(c.Telephones.size(), 3);
        const Controle_Telephone &pa = c.Telephones.at(0), &pb = c.Telephones.at(1), &boutique = c.Telephones.at(2);
        QCOMPARE(Nom_Telephone(pa), QString("Mobilis — POSTE-A"));
        QCOMPARE(Nom_Telephone(pb), QString("Mobilis — POSTE-B"));
        QCOMPARE(Nom_Telephone(boutique), QString("Mobilis (boutique)"));
        QCOMPARE(pa.Premiere.Chiffre, 10000.0);
        QCOMPARE(pa.Derniere.Chiffre, 8800.0);
        QCOMPARE(pa.Transferts.Montant, 1000.0);
        QCOMPARE(pa.Ecart(), -200.0);
        QCOMPARE(pb.Premiere.Chiffre, 20000.0);
        QCOMPARE(pb.Derniere.Chiffre, 18500.0);
        QCOMPARE(pb.Transferts.Montant, 1000.0);
        QCOMPARE(pb.Manuelles.Montant, 500.0);
        QVERIFY(pb.Sans_Ecart());
        QCOMPARE(boutique.Premiere.Chiffre, 30000.0);
        QCOMPARE(boutique.Derniere.Chiffre, 27300.0);
        QCOMPARE(boutique.Envoye(), 2500.0);
        // Shop figures are the sum of both stations: 30 000 to 27 300, with 2 500 sent. 30 000 - 2
        // 500 = 27 500, so the shop is also 200 short.
        QCOMPARE(boutique.Ecart(), -200.0);
        QCOMPARE(boutique.Sans_Poste, 1);
        QCOMPARE(Remarques_Controle(boutique),
                 QStringList({"Somme des 2 téléphones de l'opérateur (un par poste).",
                              "1 opération(s) du jour sans poste enregistré: comptée(s) dans aucun téléphone."}));
        const QList<Ligne_Chiffres> lignes = Lignes_Chiffres(c.Telephones);
        QCOMPARE(lignes.first().Valeurs, QStringList({"10 000 DA à 08:00:00", "20 000 DA à 08:30:00", "30 000 DA"}));
        QCOMPARE(lignes.last().Valeurs.at(2), QString("-200 DA (il manque 200 DA)"));
    }

    // The day's debt corrections and deleted payments are listed with who, where and why, in the
    // window as in the printout; other movements are not.
    void correctionsListedWithWhoAndWhy()
    {
        QString erreur;
        QVERIFY(Installer_Mouvements_Dette(db(), &erreur));
        QVERIFY(Executer_SQL(db(), "INSERT INTO user_table (User_ID, Nom, UserName, Type_ID, Actif) VALUES (7, 'Karim', 'karim', 0, 1)"));
        // Every movement made through this object is stamped with user 7 and the station given
        // here, which the listed rows must show.
        Comptes_Clients c(db(), {7, "POSTE-2"});
        const int ali = c.Creer_Client("ALI", 2300);
        // The debt goes from 2 300 to 300, so the correction is listed as -2 000 with its reason.
        QVERIFY2(c.Modifier_Client(ali, "ALI", Correction_Dette{2300, 300, "Remise du patron"}, &erreur), qPrintable(erreur));
        const int v = c.Ajouter_Versement(ali, 500, QDate::currentDate(), 7, &erreur);
        // Deleting the 500 payment puts the debt back up, so it is listed as +500 with its own
        // reason.
        QVERIFY(c.Supprimer_Versement(v, &erreur, "Saisi deux fois"));

        const Controle_Soir k = Calcul_Controle_Soir(db()).Calculer(QDate::currentDate(), {Djezzy});
        QVERIFY2(k.Ok && k.Erreur_Dettes.isEmpty(), qPrintable(k.Erreur + k.Erreur_Dettes));
        const Section_Document s = Section_Corrections(k);
        QCOMPARE(s.Lignes.size(), 2);
        // mid(1) drops the first column and compares the rest: account kind, name, movement,
        // amount, author with station, and reason.
        QCOMPARE(s.Lignes.at(0).mid(1), QStringList({"Client", "ALI", "Dette corrigée", "-2 000 DA", "Karim (POSTE-2)",
                                                     "Remise du patron"}));
        QCOMPARE(s.Lignes.at(1).mid(1), QStringList({"Client", "ALI", "Versement supprimé", "+500 DA", "Karim (POSTE-2)",
                                                     "Saisi deux fois"}));
        // The corrections were made today, so the day before lists none.
        QVERIFY(Calcul_Controle_Soir(db()).Calculer(QDate::currentDate().addDays(-1), {Djezzy}).Corrections.isEmpty());

        QTemporaryDir dossier;
        TControle_Soir_Form f(db(), dossier.path());
        f.Ouvrir();
        // The form computes asynchronously, so the test waits until it is idle with a valid result
        // before reading its tables.
        QTRY_VERIFY(!f.En_Cours() && f.Controle().Ok);
        QCOMPARE(f.Corrections_Table->rowCount(), 2);
        QCOMPARE(cellule(f.Corrections_Table, 0, 6), QString("Remise du patron"));
        const QString pdf = dossier.filePath("controle.pdf");
        QVERIFY2(f.Enregistrer_PDF_Vers(pdf, &erreur), qPrintable(erreur));
        QVERIFY(texte_pdf(pdf).contains("Saisi deux fois"));
    }

    void dayWithoutReading()
    {
        // The next day: Djezzy was never read, a row of unknown outcome is still listed.
        ligne({20, 1, "0770000020", 1000, Statut_Transfert::Succes, Jour.addDays(1), "10:00:00", "10:00:00.000"});
        ligne({21, 1, "0770000021", 600, Statut_Transfert::Inconnu, Jour.addDays(1), "11:00:00", "11:00:00.000"});
        // A failure its balance contradicts (a kind of check the list did not know) is listed; a
        // row settled by a person is not.
        ligne({22, 1, "0770000022", 800, Statut_Transfert::Echec, Jour.addDays(1), "12:00:00", "12:00:00.000", 42, {}, 5000, 4200});
        ligne({23, 1, "0770000023", 900, Statut_Transfert::Succes, Jour.addDays(1), "13:00:00", "13:00:00.000",
               Verification_Reglee_Transfere});
        const Controle_Soir c = Calcul_Controle_Soir(db()).Calculer(Jour.addDays(1), {Djezzy});
        QVERIFY2(c.Ok, qPrintable(c.Erreur));
        const Controle_Telephone &d = c.Telephones.at(0);
        QCOMPARE(d.Lectures, 0);
        // Without a reading nothing is counted, yet rows still needing a check are listed: the
        // unknown 21 and the contradicted failure 22. The row settled by a person is left out.
        QCOMPARE(d.Transferts.Nombre, 0); // nothing counted without a reading
        QCOMPARE(d.A_Verifier.size(), 2);
        QCOMPARE(d.A_Verifier.at(0).Raison, QString("En attente de la prochaine lecture du solde"));
        QCOMPARE(d.A_Verifier.at(1).Transfert_ID, 22);
        QCOMPARE(d.A_Verifier.at(1).Etat, QString("Échec contredit par le solde"));
        QCOMPARE(d.A_Verifier.at(1).Raison,
                 QString("Le solde a baissé de 800 DA pour un transfert de 800 DA: le solde contredit l'issue enregistrée"));
        const QList<Ligne_Chiffres> lignes = Lignes_Chiffres(c.Telephones);
        QCOMPARE(lignes.first().Valeurs, QStringList{"Aucune lecture ce jour"});
        for (const Ligne_Chiffres &l : lignes.mid(1))
            QCOMPARE(l.Valeurs, QStringList{"—"});
        QCOMPARE(Remarques_Controle(d),
                 QStringList{"Aucune lecture du solde ce jour: rien ne peut être contrôlé."});
    }

    void windowShowsFiguresAndWritesPdf()
    {
        Informations_Personnelles info;
        // The shop header fields stored here must reappear at the top of the PDF.
        info.Raison_Sociale = "ETS KORVANE TELECOM";
        info.Ville = "Blida";
        QString erreur;
        QVERIFY2(Enregistrer_Informations(db(), info, &erreur), qPrintable(erreur));
        // A debt changed outside the program: its long reason wraps on paper instead of being cut.
        QVERIFY2(Installer_Mouvements_Dette(db(), &erreur), qPrintable(erreur));
        QVERIFY(Executer_SQL(db(), "INSERT INTO client_table (Client_ID, Nom, Credit) VALUES (7, 'CLIENT DEMO', 0)"));
        // Changing the credit directly with SQL gives the debt table one movement made outside the
        // program.
        QVERIFY(Executer_SQL(db(), "UPDATE client_table SET Credit=300 WHERE Client_ID=7"));

        QTemporaryDir dossier;
        TControle_Soir_Form f(db(), dossier.path());
        f.Ouvrir();
        // The form opens on today. Setting the date starts a new computation, and the test waits
        // until that computation's result is for the scripted day.
        QCOMPARE(f.Jour_Edit->date(), QDate::currentDate());
        f.Jour_Edit->setDate(Jour);
        QTRY_VERIFY(!f.En_Cours() && f.Controle().Jour == Jour);
        QVERIFY(f.isVisible());
        QVERIFY(f.Imprimer_Button->isEnabled());

        QTableWidget *t = f.Chiffres_Table;
        QCOMPARE(t->columnCount(), 3);
        QCOMPARE(t->horizontalHeaderItem(1)->text(), QString("Djezzy"));
        QCOMPARE(cellule(t, ligne_titree(t, "Première lecture"), 1), QString("50 000 DA à 08:00:00"));
        QCOMPARE(cellule(t, ligne_titree(t, "Dernière lecture"), 1), QString("47 150 DA à 19:00:00"));
        // Column 1 is the second operator asked, with its 3 successes totalling 3 250, as in
        // scriptedDayFigures.
        QCOMPARE(cellule(t, ligne_titree(t, "Transferts réussis"), 1), QString("3 250 DA (3)"));
        QCOMPARE(cellule(t, ligne_titree(t, "Crédit reçu"), 1), QString("1 500 DA (1)"));
        QCOMPARE(cellule(t, ligne_titree(t, "Solde expliqué par le journal"), 1), QString("47 550 DA"));
        QCOMPARE(cellule(t, ligne_titree(t, "Solde lu"), 1), QString("47 150 DA"));
        QCOMPARE(cellule(t, ligne_titree(t, "Écart"), 1), QString("-400 DA (il manque 400 DA)"));
        QCOMPARE(cellule(t, ligne_titree(t, "Écart"), 0), QString("0 DA (aucun écart)"));
        QCOMPARE(cellule(t, ligne_titree(t, "Première lecture"), 2), QString("Aucune lecture ce jour"));
        QCOMPARE(f.Lignes_Table->rowCount(), 2);
        // Rows 2 and 4 of the journal are listed; the second one's number is shown in groups of
        // two digits.
        QCOMPARE(cellule(f.Lignes_Table, 1, 2), QString("07 70 00 00 04"));
        QCOMPARE(cellule(f.Lignes_Table, 1, 4), QString("Résultat inconnu"));
        QVERIFY(f.Remarques_Label->text().contains("Ooredoo: Aucune lecture du solde ce jour"));
        // The day's walk-in sales, by their clerk, with the drawer's total in bold.
        QCOMPARE(f.Caisse_Table->rowCount(), 2);
        // User 1 has no user_table row in this test, so it is shown by number.
        QCOMPARE(cellule(f.Caisse_Table, 0, 0), QString("Utilisateur n° 1"));
        // The total row's walk-in sales are the five successes of user 1 that day: 1 000 + 2 000 +
        // 250 + 5 000 + 600 = 8 850.
        QCOMPARE(cellule(f.Caisse_Table, 1, 2), QString("8 850 DA (5)"));
        QVERIFY(f.Caisse_Table->item(1, 5)->font().bold());
        QVERIFY(f.Caisse_Label->text().contains("1 vente(s) au comptant au résultat inconnu"));
        // No operator here has SIMs split by station, so the shop-total label stays hidden.
        QVERIFY(!f.Boutique_Label->isVisible());
        QVERIFY(f.Remarques_Label->text().contains("Djezzy: 1 opération(s) du jour"));
        QCOMPARE(f.Dettes_Table->rowCount(), 1);

        // One operator only.
        f.Operateur_Combo->setCurrentIndex(f.Operateur_Combo->findText("Djezzy"));
        // Recomputes for a single operator, so the figure table shrinks to one column.
        f.Calculer();
        QTRY_VERIFY(!f.En_Cours());
        QCOMPARE(t->columnCount(), 1);
        QCOMPARE(cellule(t, ligne_titree(t, "Solde lu"), 0), QString("47 150 DA"));
        // Every figure in sight (a column count changed in place once left them scrolled away).
        for (int i = 0; i < t->rowCount(); ++i)
            QVERIFY(t->viewport()->rect().contains(t->visualItemRect(t->item(i, 0))));

        // The printout: the shop's header, the day, the figures and the rows to check.
        f.Operateur_Combo->setCurrentIndex(0);
        f.Calculer();
        QTRY_VERIFY(!f.En_Cours());
        const QString pdf = dossier.filePath("controle.pdf");
        QVERIFY2(f.Enregistrer_PDF_Vers(pdf, &erreur), qPrintable(erreur));
        const QString texte = texte_pdf(pdf);
        for (const QString &attendu :
             {QString("ETS KORVANE TELECOM"), QString("Contrôle du soir"), QString("Journée du 20/11/2026"),
              QString("Solde expliqué par le journal"), QString("47 550 DA"), QString("-400 DA (il manque 400 DA)"),
              QString("0 DA (aucun écart)"), QString("Aucune lecture ce jour"), QString("07 70 00 00 02"),
              QString("Succès avec écart"), QString("programme."), QString("Caisse du jour"),
              QString("Attendu en caisse"), QString("8 850 DA (5)"), QString("Page 1 / 2")})
            QVERIFY2(texte.contains(attendu), qPrintable(attendu + " absent de:\n" + texte.right(1500)));
        // A path in a folder that does not exist must fail and return the error text instead of
        // writing anything.
        QVERIFY(!f.Enregistrer_PDF_Vers("/dossier/absent/controle.pdf", &erreur));
        QVERIFY(erreur.startsWith("Le fichier PDF n'a pas pu être écrit"));
    }
};

// Needs a full application object because the form's widgets are shown and checked for visibility.
QTEST_MAIN(TestControleSoir)
#include "tst_journal_controle_soir.moc"
