// The engine's debugging view on the offscreen platform: it offers no way to send a transfer
// past the send dialog's checks, its panes show the traffic without the PIN, and "Envoi"
// restarts a queue by hand.

#include "storage/parametres.h"
#include "engine/copie_journal.h"
#include "engine/execution.h"
#include "engine/ui/execution_form.h"
#include "journal/transfert.h"
#include "storage/sql.h"
#include "support/demande_transfert.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// One GUI test case: an Execution engine is wired to simulated modem links, then its
// TExecution_Form is checked for what it lets the user do and what its panes show after a real
// transfer round.
class TestExecutionForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void transfertDepuisLaVue();
};

void TestExecutionForm::transfertDepuisLaVue()
{
    // The shared test server is reset first, so the single Status value read from transfert_table
    // further down comes from the row this run creates.
    Serveur_Test::Reinitialiser();
    QTemporaryDir dir;
    Simulateur sim(dir.filePath(QStringLiteral("sim")));
    QVERIFY(sim.Demarrer());
    QVERIFY(sim.Commander(QStringLiteral("tous.delai_ms=10")));
    // The simulated Djezzy line takes the same PIN as p.Djezzy_.Pin below; the trace check later
    // requires this value to be absent from the pane.
    QVERIFY(sim.Commander(QStringLiteral("djezzy.pin=4827")));

    Parametres_Globaux p;
    p.Djezzy_.Pin = QStringLiteral("4827");
    p.Ooredoo_.Pin = QStringLiteral("0000");
    p.Mobilis_.Pin = QStringLiteral("00000");
    Construire_Requettes(p);
    QSqlDatabase db = Serveur_Test::Base();
    Transfert journal(db);
    QVERIFY(journal.Charger(Transfert::Source_Journal));
    Durees_Moteur d;
    // Each of the three engine delays is 2000 ms, well inside the 20000 ms the idle wait allows.
    d.Attente = d.Attente_Credit = d.Ping = 2000;
    Execution exe(p, db, nullptr, dir.path(), d);
    Relier_Copie_Journal(exe, journal);
    // Only the Djezzy and Ooredoo links get a port (COM numbers 7 and 5) on the simulator; Mobilis
    // gets none, and the form shows no response pane for it.
    exe.Liaison_De(Djezzy).Port().Definir_ComNumber(7, sim.Lien(QStringLiteral("djezzy")));
    exe.Liaison_De(Ooredoo).Port().Definir_ComNumber(5, sim.Lien(QStringLiteral("ooredoo")));

    TExecution_Form vue(&exe);
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    // With no line edit and no double spin box anywhere in the view, it offers no field in which
    // to type a number or an amount.
    QVERIFY(vue.findChildren<QLineEdit *>().isEmpty());
    QVERIFY(vue.findChildren<QDoubleSpinBox *>().isEmpty());
    // Queued straight through the engine, not the form: number 0770123456, amount 700; a positive
    // return is required before waiting.
    QVERIFY(exe.Lancer_Operation(Demande_Transfert(QString(), QStringLiteral("0770123456"), 700, 0)) > 0);
    // The link counts as at rest only when all three hold together: port state Libre, Port_Occupe
    // cleared and the Djezzy queue empty.
    const auto repos = [&exe] {
        return exe.Etat_Port(Djezzy) == Etat_Port::Libre && !exe.Liaison_De(Djezzy).Port_Occupe && exe.File(Djezzy).empty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QCOMPARE(Valeur_SQL(db, QStringLiteral("select Status from transfert_table")).toInt(), 2);
    // The trace must carry the request up to the amount and the write marker, but never 4827, the
    // PIN that the full request ends with.
    const QString trace = vue.Memo(Djezzy)->toPlainText();
    QVERIFY(trace.contains(QLatin1String("*760*0770123456*700*")));
    QVERIFY(trace.contains(QLatin1String("(Ecriture)")));
    QVERIFY(!trace.contains(QLatin1String("4827")));
    QVERIFY(vue.Memo_Reponse(Djezzy)->toPlainText().contains(QLatin1String("TRANSFERE DE VOTRE COMPTE")));
    QVERIFY(!vue.Memo_Reponse(Mobilis));

    // "Envoi" on an idle link with an empty queue does nothing; with a queued row it starts it.
    QTest::mouseClick(vue.Bouton_Envoi(Ooredoo), Qt::LeftButton);
    // Ooredoo has nothing queued here, so after the click its port must still read Libre and the
    // simulator must have recorded no command on the ooredoo link.
    QCOMPARE(exe.Etat_Port(Ooredoo), Etat_Port::Libre);
    QVERIFY(sim.Commandes(QStringLiteral("ooredoo")).isEmpty());
}

QTEST_MAIN(TestExecutionForm)
#include "tst_engine_execution_form.moc"
