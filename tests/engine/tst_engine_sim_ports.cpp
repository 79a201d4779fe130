// Two operators' telephones swapped (a replug moved the ports, or the SIMs went into the wrong
// telephones): the engine refuses to send before any request reaches the wrong SIM, the row
// fails with a message naming both operators, the panel and the day log say why; the debt goes
// back. A real MariaDB server and the simulator's telephones.
#include "commun/interface_utilisateur.h"
#include "engine/execution.h"
#include "journal/codes_transfert.h"
#include "storage/parametres.h"
#include "storage/sql.h"
#include "support/demande_transfert.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps only the last text shown on each operator's credit and wait panels, keyed by operator, so
// a later call for the same operator overwrites the earlier one.
struct Enregistreur : Interface_Utilisateur
{
    QMap<int, QString> credit, attente;
    void Afficher_Credit(Operateur op, const QString &t) override { credit[op] = t; }
    void Afficher_Attente(Operateur op, const QString &t) override { attente[op] = t; }
};

// Reads one column of one transfert_table row: the column name is joined into the SQL text and the
// id is bound as a parameter.
QVariant colonne(const QString &nom, int id)
{
    return Valeur_SQL(Serveur_Test::Base(), QStringLiteral("SELECT ") + nom + QStringLiteral(" FROM transfert_table WHERE Transfert_ID=?"),
                      {id});
}

} // namespace

class TestSimPorts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // lienDjezzy names the simulator telephone wired to the Djezzy port; sim, if not empty, is the
    // SIM put into that telephone; trouve is what the failure message and wait panel must name;
    // court is the exact credit panel text.
    void portsEchanges_data()
    {
        QTest::addColumn<QString>("lienDjezzy");
        QTest::addColumn<QString>("sim");
        QTest::addColumn<QString>("trouve");
        QTest::addColumn<QString>("court");
        QTest::newRow("djezzy port holds the mobilis telephone") << "mobilis" << "" << "la SIM de Mobilis (603-01)"
                                                                  << "SIM de Mobilis dans ce port!";
        QTest::newRow("ooredoo sim in the djezzy telephone") << "djezzy" << "ooredoo" << "la SIM de Ooredoo (603-03)"
                                                              << "SIM de Ooredoo dans ce port!";
    }
    void portsEchanges()
    {
        QFETCH(QString, lienDjezzy);
        QFETCH(QString, sim);
        QFETCH(QString, trouve);
        QFETCH(QString, court);
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO client_table (Client_ID, Nom, Credit) VALUES (1, 'ALI', 0)")));
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO client_numero_table VALUES (1, '0770123456')")));
        QTemporaryDir dir;
        Simulateur simulateur(dir.filePath(QStringLiteral("sim")));
        QVERIFY(simulateur.Demarrer());
        QVERIFY(simulateur.Commander(QStringLiteral("tous.delai_ms=10")));
        // An empty sim leaves the telephone its own SIM, as in the first row, where the mobilis
        // telephone keeps the Mobilis SIM.
        if (!sim.isEmpty())
            QVERIFY(simulateur.Commander(lienDjezzy + QStringLiteral(".sim=") + sim));

        const QString dossier = Serveur_Test::Dossier_Programme();
        Parametres_Globaux p = Serveur_Test::Parametres();
        p.Djezzy_.Pin = QStringLiteral("00000");
        p.Ooredoo_.Pin = QStringLiteral("0000");
        p.Mobilis_.Pin = QStringLiteral("00000");
        Construire_Requettes(p);
        Enregistreur ui;
        Durees_Moteur d;
        d.Attente = 3000;
        d.Attente_Credit = 3000;
        Execution moteur(p, db, &ui, dossier, d);
        moteur.Definir_Consulter_Avec_Chaque_Operation(false);
        // The check must put AT+CIMI to the telephone before any request, as the asserts below
        // require.
        moteur.Les_Liaisons().Definir_Verification_Sim(5000);
        // In the first row the two ports swap telephones; in the second both ports reach the
        // djezzy telephone, which holds the Ooredoo SIM.
        moteur.Liaison_De(Djezzy).Port().Definir_ComNumber(7, simulateur.Lien(lienDjezzy));
        moteur.Liaison_De(Mobilis).Port().Definir_ComNumber(6, simulateur.Lien(QStringLiteral("djezzy")));

        // A 1000 DA transfer to a Djezzy number of customer ALI, whose debt starts at 0.
        const int t = moteur.Lancer_Operation(Demande_Transfert(QStringLiteral("ALI"), QStringLiteral("0770123456"), 1000, 10));
        QVERIFY(t > 0);
        // Waits up to 20 s for the engine to mark the row failed.
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Echec, 20000);
        const QString message = colonne(QStringLiteral("Message_Transfert"), t).toString();
        QVERIFY2(message.contains(QStringLiteral("Le port de Djezzy")) && message.contains(trouve), qPrintable(message));
        // Requete_Envoyee stays 0 and ALI's Credit goes back to 0, so the refused transfer charges
        // nothing.
        QCOMPARE(colonne(QStringLiteral("Requete_Envoyee"), t).toInt(), 0);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Credit FROM client_table WHERE Client_ID=1")).toDouble(), 0.0);
        // Only the question about its SIM reached the telephone, never the request.
        QCOMPARE(simulateur.Commandes(lienDjezzy).filter(QStringLiteral("AT+CUSD")), QStringList());
        QVERIFY(simulateur.Commandes(lienDjezzy).contains(QStringLiteral("AT+CIMI")));
        // The credit panel shows the short text exactly, while the wait panel only has to contain
        // the operator named.
        QCOMPARE(ui.credit.value(Djezzy), court);
        QVERIFY2(ui.attente.value(Djezzy).contains(trouve), qPrintable(ui.attente.value(Djezzy)));
        // The Djezzy link's day log for today must also name the SIM found.
        QFile journal(moteur.Liaison_De(Djezzy).Journal_Jour.Chemin(QDate::currentDate()));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(journal.readAll()).contains(trouve));

        // The right telephone back on the port: the next transfer goes out.
        moteur.Liaison_De(Djezzy).Port().Definir_ComNumber(7, simulateur.Lien(QStringLiteral("djezzy")));
        // Puts the Djezzy SIM back; in the second row the djezzy telephone held the Ooredoo SIM,
        // so rewiring the port alone would fail again.
        QVERIFY(simulateur.Commander(QStringLiteral("djezzy.sim=djezzy")));
        // A second 500 DA transfer must now succeed on the same engine, showing the earlier
        // refusal left the link usable.
        const int t2 = moteur.Lancer_Operation(Demande_Transfert(QStringLiteral("ALI"), QStringLiteral("0770123456"), 500, 10));
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t2)), Statut_Transfert::Succes, 20000);
    }
};

int main(int argc, char **argv)
{
    // Gives the engine and the QTRY waits an event loop before the test runs.
    QCoreApplication app(argc, argv);
    TestSimPorts t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_engine_sim_ports.moc"
