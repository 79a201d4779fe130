// The money path across reloads, crashes, two stations and a lost server: a real MariaDB server,
// the device simulator on pseudo-terminals, a second station as a second connection and program
// folder, a station killed with SIGKILL as a child process of this test.
#include "storage/parametres.h"
#include "engine/copie_journal.h"
#include "engine/execution.h"
#include "engine/requetes.h"
#include "entry/chaine_envoi.h"
#include "journal/operations_interrompues.h"
#include "journal/actions_operation.h"
#include "journal/controle_soir.h"
#include "journal/ligne_transfert.h"
#include "journal/menu_journal.h"
#include "journal/transfert.h"
#include "storage/connexion.h"
#include "storage/sql.h"
#include "storage/surveillance_connexion.h"
#include "support/demande_transfert.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

const QString Numero_Djezzy = QStringLiteral("0770123456");
const QString Numero_Mobilis = QStringLiteral("0661234567");

struct Enregistreur : Interface_Utilisateur
{
    QStringList messages, erreurs;
    void Afficher_Message(const QString &t) override { messages << t; }
    void Afficher_Erreur(const QString &t) override { erreurs << t; }
};

Parametres_Globaux parametres(const QString &dossier)
{
    Parametres_Globaux p;
    Lire_Parametres_Demarrage(p, dossier);
    p.Djezzy_.Pin = QStringLiteral("00000");
    p.Ooredoo_.Pin = QStringLiteral("0000");
    p.Mobilis_.Pin = QStringLiteral("00000");
    Construire_Requettes(p);
    return p;
}

QVariant colonne(const QString &nom, int id)
{
    return Valeur_SQL(Serveur_Test::Base(), QStringLiteral("SELECT ") + nom + QStringLiteral(" FROM transfert_table WHERE Transfert_ID=?"),
                      {id});
}

double dette()
{
    return Valeur_SQL(Serveur_Test::Base(), QStringLiteral("SELECT Credit FROM client_table WHERE Client_ID=1")).toDouble();
}

int requetes(const Simulateur &sim, const QString &appareil, const QString &prefixe)
{
    return sim.Commandes(appareil).filter(QStringLiteral("AT+CUSD=1,\"") + prefixe).size();
}

// One station: its program folder, its connection, its journal copy and its engine.
struct Poste
{
    QString dossier;
    QSqlDatabase db;
    Parametres_Globaux p;
    Enregistreur ui;
    std::unique_ptr<Transfert> journal;
    std::unique_ptr<Execution> moteur;

    // preuve_ms: how long after its request an unchanged balance proves a transfer failed.
    Poste(const QString &dossier_, QSqlDatabase db_, int attente_ms, int preuve_ms = 0)
        : dossier(dossier_), db(db_), p(parametres(dossier_))
    {
        journal = std::make_unique<Transfert>(db);
        journal->Charger(Transfert::Source_Journal);
        Durees_Moteur d;
        d.Attente = attente_ms;
        d.Attente_Credit = attente_ms;
        d.Ping = attente_ms;
        d.CSCS_GSM = 30;
        d.Silence_Appareil = 1500;
        d.Sonde_Appareil = 500;
        d.Preuve_Solde = preuve_ms;
        d.Reessai_Ecriture = 300;
        moteur = std::make_unique<Execution>(p, db, &ui, dossier, d);
        Relier_Copie_Journal(*moteur, *journal);
        moteur->Definir_Consulter_Avec_Chaque_Operation(false);
    }
    void brancher(const Simulateur &sim)
    {
        moteur->Liaison_De(Djezzy).Port().Definir_ComNumber(7, sim.Lien(QStringLiteral("djezzy")));
        moteur->Liaison_De(Mobilis).Port().Definir_ComNumber(6, sim.Lien(QStringLiteral("mobilis")));
    }
    bool repos()
    {
        for (Operateur op : Tous_Les_Operateurs) {
            const Liaison &l = moteur->Liaison_De(op);
            if (l.Etat_Port != Etat_Port::Libre || l.Port_Occupe || !moteur->File(op).empty())
                return false;
        }
        return true;
    }
};

// The station a test kills: started again as this program with the station's folder and the
// simulator's Djezzy link, it launches two Djezzy transfers and runs until killed.
int poste_enfant(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dossier = qEnvironmentVariable("KORVANE_POSTE_ENFANT");
    const Parametres_Globaux p = parametres(dossier);
    QString erreur;
    if (!Ouvrir_Connexion(QStringLiteral("enfant"), p, dossier, &erreur))
        return 2;
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("enfant"));
    Transfert journal(db);
    journal.Charger(Transfert::Source_Journal);
    Durees_Moteur d;
    d.Attente = 600000;
    // As a shop runs it: the balance is read around every transfer.
    Execution moteur(p, db, nullptr, dossier, d);
    Relier_Copie_Journal(moteur, journal);
    moteur.Liaison_De(Djezzy).Port().Definir_ComNumber(7, qEnvironmentVariable("KORVANE_LIEN_DJEZZY"));
    moteur.Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 1000, 10));
    moteur.Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 500, 10));
    return app.exec();
}

} // namespace

class TestSuiviOperations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Serveur_Test::Reinitialiser();
        m_dir = std::make_unique<QTemporaryDir>();
        // One customer owns the test numbers: his debt shows every move.
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO client_table (Client_ID, Nom, Credit) VALUES (1, 'ALI', 0)")));
        for (const QString &n : {Numero_Djezzy, Numero_Mobilis})
            QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO client_numero_table VALUES (1, ?)"), {n}));
        m_sim = std::make_unique<Simulateur>(m_dir->filePath(QStringLiteral("sim")));
        QVERIFY(m_sim->Demarrer());
        QVERIFY(m_sim->Commander(QStringLiteral("tous.delai_ms=10")));
        QVERIFY(m_sim->Commander(QStringLiteral("tous.solde=10000")));
        QVERIFY(m_sim->Commander(QStringLiteral("tous.bonus=0")));
    }

    void cleanup()
    {
        m_sim.reset();
        m_dir.reset();
    }

    // A Mobilis transfer in its dialogue while the journal is read again (a title click, the
    // archive and back, a restart of the view): every reader sees it under way, relaunch and
    // delete are refused, and its outcome and debt are right when it ends, even once the copy
    // no longer holds it.
    void rechargementPendantDialogue_data()
    {
        QTest::addColumn<QString>("panne");
        QTest::addColumn<int>("status");
        QTest::addColumn<double>("detteFinale");
        QTest::newRow("delivered") << "aucune" << 2 << 1000.0;
        // The request reached the telephone: unknown and still charged until a balance settles it.
        QTest::newRow("no answer") << "ok_sans_rapport" << 6 << 1000.0;
    }
    void rechargementPendantDialogue()
    {
        QFETCH(QString, panne);
        QFETCH(int, status);
        QFETCH(double, detteFinale);
        QVERIFY(m_sim->Commander(QStringLiteral("mobilis.delai_ms=700")));
        QVERIFY(m_sim->Commander(QStringLiteral("mobilis.panne=") + panne));
        Poste a(Serveur_Test::Dossier_Programme(), Serveur_Test::Base(), 3000);
        a.brancher(*m_sim);
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Mobilis, 1000, 10));
        QVERIFY(t > 0);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::En_Cours);
        QCOMPARE(dette(), 1000.0);

        QVERIFY(a.journal->Recharger_Journal());
        const Ligne_Transfert *l = a.journal->Ligne_Par_ID(t);
        QVERIFY(l);
        QCOMPARE(l->Status_Calcule, QString("En cours.."));
        Ligne_Menu_Journal m;
        m.copie_vide = false;
        m.Status = l->Status;
        m.Mode_ID = l->Mode_ID;
        m.Transfert_ID = t;
        m.Correspondant_Num = l->Correspondant_Num;
        const Etat_Menu_Journal e = Calculer_Etat_Menu(m, Etats_Ports());
        QVERIFY(!e.Relancer_Actif);
        QVERIFY(!e.Supprimer_Actif);
        QString erreur;
        Registre_Journal::Refus refus = Registre_Journal::Refus::Aucun;
        QCOMPARE(a.moteur->Relancer_Operation(t, 1, &refus, &erreur), 0);
        QCOMPARE(refus, Registre_Journal::Refus::En_Cours);
        QCOMPARE(Supprimer_Operation_Et_Dettes(Serveur_Test::Base(), t, &erreur).issue, Issue_Action::En_Cours);
        // The send dialog warns of a second send to that number.
        bool ok = false;
        QVERIFY(Numero_Servi_Aujourdhui(Serveur_Test::Base(), Numero_Mobilis, QDate::currentDate(), &ok));
        // The view moves to other rows: the engine still records the outcome and its debt.
        a.journal->Supprimer_Ligne(t);

        QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Lu(status));
        QCOMPARE(dette(), detteFinale);
        QCOMPARE(requetes(*m_sim, QStringLiteral("mobilis"), QStringLiteral("*631*")), 1);
        QCOMPARE(Valeur_SQL(Serveur_Test::Base(), QStringLiteral("SELECT COUNT(*) FROM transfert_table")).toInt(), 1);
        QVERIFY(a.ui.erreurs.isEmpty());
    }

    // The station is killed (SIGKILL) once its request reached the device, with a second
    // transfer still queued, either before the network's menu (nothing delivered) or once the
    // confirmation went out (delivered, the final text never read). At the restart the first is
    // "result unknown", still charged; the second, never sent, is a plain failure charging
    // nothing. The first balance reading settles the first before anything else goes out on the
    // telephone: the customer owes exactly what the network delivered, and one request went out
    // for it.
    void arretBrutalPendantEnvoi_data()
    {
        QTest::addColumn<QString>("tueApres");
        QTest::addColumn<bool>("livre");
        QTest::newRow("before the menu") << "*760*" << false;
        QTest::newRow("after the confirmation") << "AT+CUSD=1,\"1\"" << true;
    }
    void arretBrutalPendantEnvoi()
    {
        QFETCH(QString, tueApres);
        QFETCH(bool, livre);
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=2000")));
        QTemporaryDir dossier;
        Serveur_Test::Pointer_Dossier_Client(dossier.path());
        QProcess enfant;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_POSTE_ENFANT"), dossier.path());
        env.insert(QStringLiteral("KORVANE_LIEN_DJEZZY"), m_sim->Lien(QStringLiteral("djezzy")));
        enfant.setProcessEnvironment(env);
        enfant.setProcessChannelMode(QProcess::ForwardedChannels);
        enfant.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(enfant.waitForStarted());
        QVERIFY(m_sim->Attendre_Commande(QStringLiteral("djezzy"), tueApres, 40000));
        QTest::qWait(300);
        ::kill(pid_t(enfant.processId()), SIGKILL);
        QVERIFY(enfant.waitForFinished(10000));

        QSqlDatabase db = Serveur_Test::Base();
        const int t1 = Valeur_SQL(db, QStringLiteral("SELECT MIN(Transfert_ID) FROM transfert_table")).toInt();
        const int t2 = Valeur_SQL(db, QStringLiteral("SELECT MAX(Transfert_ID) FROM transfert_table")).toInt();
        QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t1).toDouble(), 10000.0);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t2)), Statut_Transfert::En_Attente);
        QCOMPARE(dette(), 1000.0);

        // Restart of that station, once the device's late answer to the dead one has gone by.
        QTest::qWait(2500);
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=10")));
        Poste a(dossier.path(), db, 3000);
        a.brancher(*m_sim);
        QCOMPARE(a.moteur->Recuperer_Operations_Interrompues(), QList<int>{t1});
        // The restart names it to the clerk.
        const QString message = Message_Operations_Interrompues(db, {t1});
        QVERIFY2(message.startsWith(QStringLiteral("Le programme s'est arrêté pendant un transfert."))
                     && message.contains(Numero_Affiche(Numero_Djezzy) + QStringLiteral(", 1 000 DA, lancé le ")),
                 qPrintable(message));
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t1)), Statut_Transfert::Inconnu);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t2)), Statut_Transfert::Echec);
        QCOMPARE(dette(), 1000.0); // may have gone out: still charged
        // Neither relaunched nor deleted while unknown.
        Registre_Journal::Refus refus = Registre_Journal::Refus::Aucun;
        QString erreur;
        QCOMPARE(a.moteur->Relancer_Operation(t1, 1, &refus, &erreur), 0);
        QCOMPARE(refus, Registre_Journal::Refus::Inconnu);
        QCOMPARE(Supprimer_Operation_Et_Dettes(db, t1, &erreur).issue, Issue_Action::Inconnue);
        QVERIFY(a.journal->Recharger_Journal());
        Ligne_Menu_Journal m;
        m.copie_vide = false;
        m.Status = a.journal->Ligne_Par_ID(t1)->Status;
        m.Correspondant_Num = Numero_Djezzy;
        const Etat_Menu_Journal e = Calculer_Etat_Menu(m, Etats_Ports());
        QVERIFY(!e.Relancer_Actif);
        QVERIFY(!e.Supprimer_Actif);
        QVERIFY(e.Regler_Visible);

        // The next transfer on that telephone waits for the reading that settles the first.
        const int t3 = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 200, 10));
        QVERIFY(t3 > 0);
        QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
        QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t1).toDouble(), livre ? 9000.0 : 10000.0);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t1)), livre ? Statut_Transfert::Succes : Statut_Transfert::Echec);
        QCOMPARE(colonne(QStringLiteral("Verification"), t1).toInt(),
                 livre ? Verification_Confirmee_Solde : Verification_Infirmee_Solde);
        QVERIFY(colonne(QStringLiteral("Message_Transfert"), t1).toString().contains(QStringLiteral("SOLDE")));
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t3)), Statut_Transfert::Succes);
        QCOMPARE(dette(), (livre ? 1000.0 : 0.0) + 200.0);
        // The settling reading came before the new request on the telephone.
        const QStringList commandes = m_sim->Commandes(QStringLiteral("djezzy"));
        const int reprise = commandes.lastIndexOf(QRegularExpression(QStringLiteral(".*\\*766#.*")),
                                                  commandes.lastIndexOf(QRegularExpression(QStringLiteral(".*\\*760\\*.*"))));
        QVERIFY(reprise > commandes.indexOf(QRegularExpression(QStringLiteral(".*\\*760\\*.*"))));
        QCOMPARE(requetes(*m_sim, QStringLiteral("djezzy"), QStringLiteral("*760*")), 2);
        QVERIFY2(a.ui.erreurs.isEmpty(), qPrintable(a.ui.erreurs.join('\n')));

        // Not delivered: it may be relaunched, and the old row stays as evidence.
        if (!livre) {
            const int t4 = a.moteur->Relancer_Operation(t1, 1, &refus, &erreur);
            QVERIFY2(t4 > 0, qPrintable(erreur));
            QCOMPARE(colonne(QStringLiteral("Remplacee_Par"), t1).toInt(), t4);
            QCOMPARE(a.moteur->Relancer_Operation(t1, 1, &refus, &erreur), 0);
            QCOMPARE(refus, Registre_Journal::Refus::Deja_Relancee);
            QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
            QCOMPARE(dette(), 1200.0);
        }
    }

    // The telephone falls silent once the request was written, before the menu (nothing
    // delivered) or once the confirmation went out (delivered, the final text lost). The row is
    // unknown and charged; when the telephone answers again its balance settles the row.
    void appareilMuetApresRequete_data()
    {
        QTest::addColumn<QString>("muetApres");
        QTest::addColumn<bool>("livre");
        QTest::newRow("before the menu") << "*760*" << false;
        QTest::newRow("after the confirmation") << "AT+CUSD=1,\"1\"" << true;
    }
    void appareilMuetApresRequete()
    {
        QFETCH(QString, muetApres);
        QFETCH(bool, livre);
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=1500")));
        Poste a(Serveur_Test::Dossier_Programme(), Serveur_Test::Base(), 3000);
        a.moteur->Definir_Consulter_Avec_Chaque_Operation(true);
        a.brancher(*m_sim);
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 1000, 10));
        QVERIFY(m_sim->Attendre_Commande(QStringLiteral("djezzy"), muetApres, 30000));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=silence")));
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Inconnu, 20000);
        QCOMPARE(dette(), 1000.0);
        QTRY_VERIFY_WITH_TIMEOUT(a.moteur->Liaison_De(Djezzy).Muet(), 20000);
        QVERIFY(colonne(QStringLiteral("Nouveau_Credit"), t).isNull());

        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=10")));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=aucune")));
        QTRY_VERIFY_WITH_TIMEOUT(!colonne(QStringLiteral("Nouveau_Credit"), t).isNull(), 20000);
        QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t).toDouble(), livre ? 9000.0 : 10000.0);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), livre ? Statut_Transfert::Succes : Statut_Transfert::Echec);
        QCOMPARE(dette(), livre ? 1000.0 : 0.0);
        const Ligne_Transfert *l = a.journal->Ligne_Par_ID(t);
        QVERIFY(l);
        QCOMPARE(l->Status, livre ? Statut_Transfert::Succes : Statut_Transfert::Echec);
        QCOMPARE(l->Status_Calcule, livre ? QString("Succès (solde)") : QString("Échec (solde)"));
        QCOMPARE(requetes(*m_sim, QStringLiteral("djezzy"), QStringLiteral("*760*")), 1);
        const int lectures = Valeur_SQL(Serveur_Test::Base(), QStringLiteral("SELECT COUNT(*) FROM lecture_credit_table "
                                                                             "WHERE Operateur=7")).toInt();
        QVERIFY(lectures >= 2);
    }

    // The balance moved by another amount than the transfer's (the SIM received credit meanwhile):
    // the row stays unknown with the reason, a person settles it once, and only then may it be
    // relaunched; the old row stays.
    // The balance read after an operation, for each state its row can be in: most rows only take
    // the balance; an unknown one is settled, a success whose balance moved by another amount is
    // marked; reading the same balance twice changes nothing more.
    void verificationParSolde_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("verificationAvant");
        QTest::addColumn<int>("preuveMs");
        QTest::addColumn<QVariant>("avant");
        QTest::addColumn<double>("apres");
        QTest::addColumn<int>("statusFinal");
        QTest::addColumn<int>("verification");
        QTest::addColumn<QVariant>("ecart");
        const QVariant sans(QMetaType::fromType<double>());
        const int succes = Valeur_Stockee(Statut_Transfert::Succes);
        const int echec = Valeur_Stockee(Statut_Transfert::Echec);
        const int inconnu = Valeur_Stockee(Statut_Transfert::Inconnu);
        QTest::newRow("succès attendu") << succes << 0 << 0 << QVariant(1000.0) << 900.0 << succes << 0 << sans;
        QTest::newRow("succès à moins d'un demi-centime") << succes << 0 << 0 << QVariant(1000.0) << 900.004 << succes << 0 << sans;
        QTest::newRow("succès avec écart") << succes << 0 << 0 << QVariant(1000.0) << 850.0 << succes << Verification_Ecart
                                           << QVariant(50.0);
        QTest::newRow("succès sans solde avant") << succes << 0 << 0 << sans << 900.0 << succes << 0 << sans;
        QTest::newRow("échec") << echec << 0 << 0 << QVariant(1000.0) << 1000.0 << echec << 0 << sans;
        QTest::newRow("inconnu confirmé") << inconnu << 0 << 0 << QVariant(1000.0) << 900.0 << succes
                                          << Verification_Confirmee_Solde << sans;
        QTest::newRow("inconnu infirmé") << inconnu << 0 << 0 << QVariant(1000.0) << 1000.0 << echec
                                         << Verification_Infirmee_Solde << sans;
        // Unchanged right after its request: the operator may still debit it.
        QTest::newRow("inconnu inchangé trop tôt") << inconnu << 0 << 60000 << QVariant(1000.0) << 1000.0 << inconnu
                                                   << Verification_Attente_Preuve << sans;
        QTest::newRow("inconnu confirmé avant le délai") << inconnu << 0 << 60000 << QVariant(1000.0) << 900.0 << succes
                                                         << Verification_Confirmee_Solde << sans;
        // Outcomes the balance contradicts: marked for a person, no debt moves.
        QTest::newRow("échec contredit") << echec << 0 << 0 << QVariant(1000.0) << 900.0 << echec
                                         << Verification_Echec_Contredit << QVariant(100.0);
        QTest::newRow("réglé non transféré, débité") << echec << Verification_Reglee_Non_Transfere << 0 << QVariant(1000.0)
                                                     << 900.0 << echec << Verification_Reglement_Contredit << QVariant(100.0);
        QTest::newRow("réglé transféré, immobile") << succes << Verification_Reglee_Transfere << 0 << QVariant(1000.0)
                                                   << 1000.0 << succes << Verification_Reglement_Contredit << QVariant(-100.0);
        QTest::newRow("réglé transféré, immobile trop tôt") << succes << Verification_Reglee_Transfere << 60000
                                                            << QVariant(1000.0) << 1000.0 << succes
                                                            << Verification_Reglee_Transfere << sans;
    }
    void verificationParSolde()
    {
        QFETCH(int, status);
        QFETCH(int, verificationAvant);
        QFETCH(int, preuveMs);
        QFETCH(QVariant, avant);
        QFETCH(double, apres);
        QFETCH(int, statusFinal);
        QFETCH(int, verification);
        QFETCH(QVariant, ecart);
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db,
                             QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, "
                                            "Montant_Transfert, Status, Requete_Envoyee, Ancien_Credit, Verification, Envoi_Le, "
                                            "Message_Transfert) VALUES (7, 1, ?, 100, ?, 1, ?, ?, NOW(3), 'PREMIER')"),
                             {Numero_Djezzy, status, avant, verificationAvant}));
        Registre_Journal registre(db);
        registre.Definir_Delai_Preuve(preuveMs);
        QString erreur;
        for (int fois = 0; fois < 2; ++fois) {
            const Registre_Journal::Verification v = registre.Verifier_Par_Solde(7, apres, &erreur);
            QVERIFY2(v.Ecrite, qPrintable(erreur));
            QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), 7).toDouble(), apres);
            QCOMPARE(Valeur_Stockee(Statut_Lu(colonne(QStringLiteral("Status"), 7))), statusFinal);
            QCOMPARE(colonne(QStringLiteral("Verification"), 7).toInt(), verification);
            QCOMPARE(colonne(QStringLiteral("Ecart"), 7).isNull(), ecart.isNull());
            if (!ecart.isNull())
                QCOMPARE(colonne(QStringLiteral("Ecart"), 7).toDouble(), ecart.toDouble());
            if (fois == 0 && status == Valeur_Stockee(Statut_Transfert::Inconnu))
                QCOMPARE(v.Status, Statut_Lu(statusFinal));
            QCOMPARE(v.Attente, verification == Verification_Attente_Preuve
                                    || (preuveMs > 0 && verification == Verification_Reglee_Transfere));
        }
        // A settlement keeps the first message beside its own.
        if (colonne(QStringLiteral("Message_Transfert"), 7).toString() != QLatin1String("PREMIER"))
            QCOMPARE(colonne(QStringLiteral("Message_Initial"), 7).toString(), QStringLiteral("PREMIER"));
    }

    void soldeInexpliqueRegleALaMain()
    {
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=1500")));
        Poste a(Serveur_Test::Dossier_Programme(), Serveur_Test::Base(), 3000);
        a.moteur->Definir_Consulter_Avec_Chaque_Operation(true);
        a.brancher(*m_sim);
        QSqlDatabase db = Serveur_Test::Base();
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 1000, 10));
        QVERIFY(m_sim->Attendre_Commande(QStringLiteral("djezzy"), QStringLiteral("*760*"), 30000));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=silence")));
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Inconnu, 20000);
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.solde=9500")));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=10")));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=aucune")));
        QTRY_COMPARE_WITH_TIMEOUT(colonne(QStringLiteral("Verification"), t).toInt(), Verification_Solde_Inexplique, 20000);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Inconnu);
        QVERIFY(colonne(QStringLiteral("Message_Transfert"), t).toString().contains(QStringLiteral("LE SOLDE A BOUGÉ DE 500 DA")));
        QCOMPARE(colonne(QStringLiteral("Ecart"), t).toDouble(), -500.0);
        QCOMPARE(dette(), 1000.0);

        QString erreur;
        const Auteur_Action moi{1, QStringLiteral("POSTE-A")};
        QCOMPARE(Regler_Operation(db, t, false, &erreur, moi), Issue_Action::Faite);
        QCOMPARE(Regler_Operation(db, t, true, &erreur, moi), Issue_Action::Inchangee);
        QCOMPARE(dette(), 0.0);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Echec);
        QCOMPARE(colonne(QStringLiteral("Regle_Par"), t).toInt(), 1);
        QVERIFY(!colonne(QStringLiteral("Regle_Le"), t).isNull());

        QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
        Registre_Journal::Refus refus = Registre_Journal::Refus::Aucun;
        const int t2 = a.moteur->Relancer_Operation(t, 1, &refus, &erreur);
        QVERIFY2(t2 > 0, qPrintable(erreur));
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Echec); // kept
        QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t2)), Statut_Transfert::Succes);
        QCOMPARE(dette(), 1000.0);
        // A deleted success whose request reached the telephone is kept, marked, its debt given back.
        const Suppression_Operation s = Supprimer_Operation_Et_Dettes(db, t2, &erreur, moi);
        QCOMPARE(s.issue, Issue_Action::Faite);
        QVERIFY(s.conservee);
        QCOMPARE(colonne(QStringLiteral("Supprimee"), t2).toInt(), 1);
        QCOMPARE(dette(), 0.0);
        QCOMPARE(Supprimer_Operation_Et_Dettes(db, t2, &erreur, moi).issue, Issue_Action::Introuvable);
        QCOMPARE(dette(), 0.0);
    }

    // A telephone silent after the confirmation whose network debits the transfer later. Debited
    // before the wait is over: the unchanged reading leaves it unknown and a later reading makes
    // it a success. Debited after: it fails with its debt back, its relaunch is refused with the
    // time left, and the late debit reopens it, charged again. Never sent twice.
    void debitTardif_data()
    {
        QTest::addColumn<int>("debitS");
        QTest::addColumn<int>("preuveMs");
        QTest::newRow("debited within the wait") << 5 << 10000;
        QTest::newRow("debited after the wait") << 8 << 4000;
    }
    void debitTardif()
    {
        QFETCH(int, debitS);
        QFETCH(int, preuveMs);
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.debit_tardif=%1").arg(debitS)));
        Poste a(Serveur_Test::Dossier_Programme(), db, 2000, preuveMs);
        a.moteur->Definir_Consulter_Avec_Chaque_Operation(true);
        a.brancher(*m_sim);
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 1000, 10));
        QTRY_COMPARE_WITH_TIMEOUT(colonne(QStringLiteral("Verification"), t).toInt(), Verification_Attente_Preuve, 20000);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Inconnu);
        QCOMPARE(dette(), 1000.0);
        QVERIFY(colonne(QStringLiteral("Message_Initial"), t).toString().contains(QStringLiteral("CONFIRMATION ENVOYÉE")));
        Registre_Journal::Refus refus = Registre_Journal::Refus::Aucun;
        QString erreur;
        QCOMPARE(a.moteur->Relancer_Operation(t, 1, &refus, &erreur), 0);
        QCOMPARE(refus, Registre_Journal::Refus::Inconnu);

        if (debitS * 1000 > preuveMs) {
            QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Echec, 20000);
            QCOMPARE(colonne(QStringLiteral("Verification"), t).toInt(), Verification_Infirmee_Solde);
            QCOMPARE(dette(), 0.0);
            QCOMPARE(a.moteur->Relancer_Operation(t, 1, &refus, &erreur), 0);
            QCOMPARE(refus, Registre_Journal::Refus::Trop_Tot);
            QVERIFY(a.moteur->Attente_Relance() > 0 && a.moteur->Attente_Relance() <= preuveMs / 1000 + 1);
            QVERIFY(Texte_Relance_Trop_Tot(a.moteur->Attente_Relance()).contains(QStringLiteral("Attendez encore")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Succes, 30000);
        QCOMPARE(colonne(QStringLiteral("Verification"), t).toInt(), Verification_Debit_Tardif);
        QCOMPARE(dette(), 1000.0);
        QTRY_COMPARE_WITH_TIMEOUT(a.journal->Ligne_Par_ID(t)->Status_Calcule, QStringLiteral("Succès (débit tardif)"), 10000);
        Ligne_Menu_Journal menu;
        menu.copie_vide = false;
        menu.Transfert_ID = t;
        menu.Status = a.journal->Ligne_Par_ID(t)->Status;
        menu.Mode_ID = Mode_Operation::Transfert;
        menu.Correspondant_Num = Numero_Djezzy;
        QVERIFY(!Calculer_Etat_Menu(menu, Etats_Ports()).Relancer_Actif);
        QCOMPARE(requetes(*m_sim, QStringLiteral("djezzy"), QStringLiteral("*760*")), 1);
    }

    // The late debit shows up as the gap of the next transfer on the telephone: the gap is traced
    // to the unknown row, which becomes a success, and the next transfer's gap is explained.
    void debitTardifDansUnEcart()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.debit_tardif=18")));
        Poste a(Serveur_Test::Dossier_Programme(), db, 8000, 60000);
        a.moteur->Definir_Consulter_Avec_Chaque_Operation(true);
        a.brancher(*m_sim);
        const int t1 = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 1000, 10));
        QTRY_COMPARE_WITH_TIMEOUT(colonne(QStringLiteral("Verification"), t1).toInt(), Verification_Attente_Preuve, 20000);
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.debit_tardif=0")));
        // The second transfer's balance before was read before the debit; its balance after, once
        // the debit landed.
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=4000")));
        const int t2 = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 500, 10));
        QTRY_VERIFY_WITH_TIMEOUT(!colonne(QStringLiteral("Nouveau_Credit"), t2).isNull(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t1)), Statut_Transfert::Succes, 10000);
        QCOMPARE(colonne(QStringLiteral("Verification"), t1).toInt(), Verification_Debit_Tardif);
        QVERIFY(colonne(QStringLiteral("Message_Transfert"), t1).toString().contains(QStringLiteral("N° %1").arg(t2)));
        QCOMPARE(colonne(QStringLiteral("Verification"), t2).toInt(), Verification_Ecart_Explique);
        QCOMPARE(colonne(QStringLiteral("Ecart"), t2).toDouble(), 1000.0);
        QCOMPARE(dette(), 1500.0);
    }

    // Grouped balance figures read whole through a transfer: the old and new balances are the
    // device's, and the transfer shows no gap.
    void soldeGroupe_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("codage");
        QTest::newRow("dots") << "points" << "texte";
        QTest::newRow("commas") << "virgules" << "texte";
        QTest::newRow("spaces") << "espaces" << "texte";
        QTest::newRow("non-breaking spaces") << "insecables" << "ucs2";
    }
    void soldeGroupe()
    {
        QFETCH(QString, format);
        QFETCH(QString, codage);
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.format_solde=") + format));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.codage=") + codage));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.solde=1250000")));
        Poste a(Serveur_Test::Dossier_Programme(), Serveur_Test::Base(), 3000);
        a.moteur->Definir_Consulter_Avec_Chaque_Operation(true);
        a.brancher(*m_sim);
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 500, 10));
        QTRY_VERIFY_WITH_TIMEOUT(!colonne(QStringLiteral("Nouveau_Credit"), t).isNull(), 20000);
        QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t).toDouble(), 1250000.0);
        QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t).toDouble(), 1249500.0);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Succes);
        QCOMPARE(colonne(QStringLiteral("Verification"), t).toInt(), Verification_Aucune);
    }

    // A person settles an unknown row "not transferred"; the telephone then shows it was debited.
    // The row is marked, and the evening check lists it with who settled it. Rows left waiting or
    // in a dialogue are listed there too.
    void reglementContreditParLeSolde()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=1500")));
        Poste a(Serveur_Test::Dossier_Programme(), db, 3000);
        a.moteur->Definir_Consulter_Avec_Chaque_Operation(true);
        a.brancher(*m_sim);
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Djezzy, 400, 10));
        QVERIFY(m_sim->Attendre_Commande(QStringLiteral("djezzy"), QStringLiteral("AT+CUSD=1,\"1\""), 30000));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=silence")));
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Inconnu, 20000);
        QString erreur;
        const Auteur_Action moi{1, QStringLiteral("POSTE-A")};
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO user_table (User_ID, Nom, UserName) VALUES (1, 'KARIM', 'karim') "
                                                "ON DUPLICATE KEY UPDATE Nom='KARIM'")));
        QCOMPARE(Regler_Operation(db, t, false, &erreur, moi), Issue_Action::Faite);
        QCOMPARE(dette(), 0.0);
        QVERIFY(colonne(QStringLiteral("Message_Initial"), t).toString().contains(QStringLiteral("RÉPONSE FINALE NON REÇUE")));

        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.delai_ms=10")));
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=aucune")));
        QTRY_COMPARE_WITH_TIMEOUT(colonne(QStringLiteral("Verification"), t).toInt(), Verification_Reglement_Contredit, 20000);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Echec);
        QCOMPARE(colonne(QStringLiteral("Ecart"), t).toDouble(), 400.0);
        QCOMPARE(dette(), 0.0); // a person decides

        // Left in flight by a lost write or a stopped station.
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, "
                                                "Status, Date, Heure, Envoi_Le, Poste) VALUES (1, ?, 700, ?, CURDATE(), "
                                                "CURTIME(), NOW(3) - INTERVAL 10 MINUTE, 'POSTE-B')"),
                             {Numero_Mobilis, Valeur_Stockee(Statut_Transfert::En_Cours)}));
        QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
        const Controle_Soir c = Calcul_Controle_Soir(db).Calculer(QDate::currentDate(), {Djezzy, Mobilis}, false);
        QVERIFY2(c.Ok, qPrintable(c.Erreur));
        const Section_Document s = Section_A_Verifier(c);
        const QString lignes = [&] {
            QStringList l;
            for (const QStringList &r : s.Lignes)
                l << r.join(QLatin1Char('|'));
            return l.join(QLatin1Char('\n'));
        }();
        QVERIFY2(lignes.contains(QStringLiteral("Règlement contredit|Réglée par KARIM comme non transférée; le solde a baissé de 400 DA")),
                 qPrintable(lignes));
        QVERIFY2(lignes.contains(QStringLiteral("depuis longtemps")) && lignes.contains(QStringLiteral("POSTE-B")),
                 qPrintable(lignes));
    }

    // A failure its balance contradicts waits for a person: no relaunch before; "transferred"
    // makes it a success charged to the number's customer, once.
    void echecContreditRegleALaMain()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, "
                                                "Montant_Transfert, Status, Requete_Envoyee, Verification, Ecart, Date, Heure, "
                                                "Message_Transfert) VALUES (7, 1, ?, 300, ?, 1, ?, 300, CURDATE(), CURTIME(), "
                                                "'VOTRE OPERATION EST ANNULEE')"),
                             {Numero_Djezzy, Valeur_Stockee(Statut_Transfert::Echec), Verification_Echec_Contredit}));
        Poste a(Serveur_Test::Dossier_Programme(), db, 3000);
        Registre_Journal::Refus refus = Registre_Journal::Refus::Aucun;
        QString erreur;
        QCOMPARE(a.moteur->Relancer_Operation(7, 1, &refus, &erreur), 0);
        QCOMPARE(refus, Registre_Journal::Refus::Inconnu);
        QCOMPARE(Regler_Operation(db, 7, true, &erreur, {1, QStringLiteral("POSTE-A")}), Issue_Action::Faite);
        QCOMPARE(Regler_Operation(db, 7, true, &erreur, {1, QStringLiteral("POSTE-A")}), Issue_Action::Inchangee);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), 7)), Statut_Transfert::Succes);
        QCOMPARE(colonne(QStringLiteral("Verification"), 7).toInt(), Verification_Reglee_Transfere);
        QCOMPARE(colonne(QStringLiteral("Message_Initial"), 7).toString(), QStringLiteral("VOTRE OPERATION EST ANNULEE"));
        QCOMPARE(dette(), 300.0);
        // A balance text read two ways is kept without a figure, and moves nothing.
        Registre_Journal registre(db);
        QVERIFY(registre.Enregistrer_Lecture_Illisible(7, QStringLiteral("VOTRE SOLDE EST 1.250.00 DA"), &erreur));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM lecture_credit_table WHERE Texte_Non_Lu=? "
                                               "AND Chiffre IS NULL"),
                            {QStringLiteral("VOTRE SOLDE EST 1.250.00 DA")}).toInt(), 1);
    }

    // A deadlock or a lock wait on an outcome write: the write waits and runs again, no box opens,
    // and the outcome and its debt are written once the lock is gone.
    void verrouSurUneIssue()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("SET SESSION innodb_lock_wait_timeout=1")));
        QSqlDatabase autre = QSqlDatabase::cloneDatabase(db, QStringLiteral("verrou"));
        QVERIFY(autre.open());
        QVERIFY(m_sim->Commander(QStringLiteral("mobilis.delai_ms=1500")));
        {
            Poste a(Serveur_Test::Dossier_Programme(), db, 10000);
            a.brancher(*m_sim);
            const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Mobilis, 1000, 10));
            QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::En_Cours, 10000);
            // Another station holds the row while the operator's final text arrives.
            QVERIFY(autre.transaction());
            QVERIFY(Executer_SQL(autre, QStringLiteral("SELECT Status FROM transfert_table WHERE Transfert_ID=? FOR UPDATE"), {t}));
            QTRY_VERIFY_WITH_TIMEOUT(a.moteur->Ecritures_En_Attente() >= 1, 20000);
            QTest::qWait(1500); // at least one more try meets the lock
            QVERIFY(a.moteur->Ecritures_En_Attente() >= 1);
            QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::En_Cours);
            QVERIFY(autre.rollback());
            QTRY_COMPARE_WITH_TIMEOUT(a.moteur->Ecritures_En_Attente(), 0, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Succes, 20000);
            QVERIFY(colonne(QStringLiteral("Message_Transfert"), t).toString() != QLatin1String("CONFIRMATION ENVOYÉE"));
            QVERIFY2(a.ui.erreurs.isEmpty(), qPrintable(a.ui.erreurs.join('\n')));
            QCOMPARE(dette(), 1000.0);
            QCOMPARE(requetes(*m_sim, QStringLiteral("mobilis"), QStringLiteral("*631*")), 1);
        }
        autre.close();
        autre = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("verrou"));
        QVERIFY(Executer_SQL(db, QStringLiteral("SET SESSION innodb_lock_wait_timeout=DEFAULT")));
    }

    // The start picks up every row this station left unknown, and keeps its message.
    void inconnuesReprisesAuDemarrage()
    {
        QSqlDatabase db = Serveur_Test::Base();
        Registre_Journal registre(db);
        registre.Definir_Poste(QStringLiteral("POSTE-A"));
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, "
                                                "Montant_Transfert, Status, Requete_Envoyee, Poste, Message_Transfert) VALUES "
                                                "(8, 1, ?, 100, ?, 1, 'POSTE-A', 'AUCUNE RÉPONSE'), "
                                                "(9, 1, ?, 100, ?, 1, 'POSTE-B', 'AUCUNE RÉPONSE')"),
                             {Numero_Djezzy, Valeur_Stockee(Statut_Transfert::Inconnu), Numero_Djezzy,
                              Valeur_Stockee(Statut_Transfert::Inconnu)}));
        QString erreur;
        const QList<Registre_Journal::Operation_Inconnue> l = registre.Recuperer_Operations(&erreur);
        QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().Transfert_ID, 8);
        QCOMPARE(colonne(QStringLiteral("Message_Transfert"), 8).toString(), QStringLiteral("AUCUNE RÉPONSE"));
    }

    // A relaunch copies the stored row, whatever the window's copy shows of it, and the copy
    // follows: the new row (with its customer as stored) appears, the old one never sent goes.
    void relanceDepuisLaBase()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Mode_ID, Correspondant_Num, "
                                                "Montant_Transfert, Message_Transfert, User_ID, Status, Date, Heure, "
                                                "Supplement, Reponse, Choix, DateHeure, Requete_Envoyee) VALUES (1, ?, 700, "
                                                "'ECHEC', 1, ?, CURDATE(), CURTIME(), 10, 1, 'TRANSFERT', 'r1', 0)"),
                             {Numero_Djezzy, Valeur_Stockee(Statut_Transfert::Echec)}));
        const int ancien = Valeur_SQL(db, QStringLiteral("SELECT MAX(Transfert_ID) FROM transfert_table")).toInt();
        Poste a(Serveur_Test::Dossier_Programme(), db, 3000);
        QVERIFY(a.journal->Ligne_Par_ID(ancien));
        a.journal->Modifier_Ligne(ancien, [](Ligne_Transfert &l) {
            l.Montant_Transfert = 5;
            l.Correspondant_Num = Numero_Mobilis;
            l.client = QStringLiteral("AUTRE");
        });

        Registre_Journal::Refus refus = Registre_Journal::Refus::Aucun;
        QString erreur;
        const int t = a.moteur->Relancer_Operation(ancien, 1, &refus, &erreur);
        QVERIFY2(t > 0, qPrintable(erreur));
        QCOMPARE(colonne(QStringLiteral("Montant_Transfert"), t).toDouble(), 700.0);
        QCOMPARE(colonne(QStringLiteral("Correspondant_Num"), t).toString(), Numero_Djezzy);
        const Ligne_Transfert *nouvelle = a.journal->Ligne_Par_ID(t);
        QVERIFY(nouvelle);
        QCOMPARE(nouvelle->Montant_Transfert, 700.0);
        QCOMPARE(nouvelle->client, QStringLiteral("ALI"));
        QTRY_VERIFY(!a.journal->Ligne_Par_ID(ancien)); // re-read off the window thread
        QVERIFY(a.moteur->File(Djezzy).size() >= 1);
    }

    // A delivered Mobilis transfer is relaunched (as "Relancer" offers on a success sent "sans
    // condition"): the telephone got two requests, so both stay charged and the old row keeps
    // its charge.
    void relanceDUnSuccesGardeSaCharge()
    {
        QSqlDatabase db = Serveur_Test::Base();
        Poste a(Serveur_Test::Dossier_Programme(), db, 3000);
        a.brancher(*m_sim);
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Mobilis, 1000, 10));
        QVERIFY(t > 0);
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Succes, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
        QCOMPARE(dette(), 1000.0);

        Registre_Journal::Refus refus = Registre_Journal::Refus::Aucun;
        QString erreur;
        const int t2 = a.moteur->Relancer_Operation(t, 1, &refus, &erreur);
        QVERIFY2(t2 > 0, qPrintable(erreur));
        QTRY_COMPARE_WITH_TIMEOUT(Statut_Lu(colonne(QStringLiteral("Status"), t2)), Statut_Transfert::Succes, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
        QCOMPARE(requetes(*m_sim, QStringLiteral("mobilis"), QStringLiteral("*631*")), 2);
        QCOMPARE(dette(), 2000.0);
        QCOMPARE(colonne(QStringLiteral("Remplacee_Par"), t).toInt(), t2);
        QCOMPARE(colonne(QStringLiteral("Client_Debite"), t).toInt(), 1);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Client_Debite=1")).toInt(), 2);
    }

    // Two stations on one server: the second one's start leaves the first one's operation
    // alone, cannot delete it while it runs, and once it ended deletes it; marking it paid on
    // the first station then says the row is gone and moves no debt.
    void deuxPostes()
    {
        QVERIFY(m_sim->Commander(QStringLiteral("mobilis.delai_ms=500")));
        Poste a(Serveur_Test::Dossier_Programme(), Serveur_Test::Base(), 3000);
        a.brancher(*m_sim);
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Mobilis, 1000, 10));

        QTemporaryDir dossierB;
        Serveur_Test::Pointer_Dossier_Client(dossierB.path());
        QString erreur;
        QVERIFY2(Ouvrir_Connexion(QStringLiteral("posteB"), parametres(dossierB.path()), dossierB.path(), &erreur),
                 qPrintable(erreur));
        {
            QSqlDatabase dbB = QSqlDatabase::database(QStringLiteral("posteB"));
            Poste b(dossierB.path(), dbB, 3000);
            QVERIFY(b.moteur->Recuperer_Operations_Interrompues().isEmpty());
            QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::En_Cours);
            QCOMPARE(Supprimer_Operation_Et_Dettes(dbB, t, &erreur).issue, Issue_Action::En_Cours);

            QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
            QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Succes);
            QCOMPARE(dette(), 1000.0);
            QCOMPARE(Supprimer_Operation_Et_Dettes(dbB, t, &erreur).issue, Issue_Action::Faite);
            QCOMPARE(dette(), 0.0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("posteB"));
        QCOMPARE(Marquer_Operation_Payee(Serveur_Test::Base(), t, true, &erreur), Issue_Action::Introuvable);
        QCOMPARE(dette(), 0.0);
    }

    // The server dies while a Mobilis transfer is in its dialogue and comes back: the outcome
    // waits, no error box opens inside the dialogue, an action meanwhile reads a French message,
    // and once the connection is back by itself the outcome and its debt are written once.
    void serveurPerduPuisRetabli()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(m_sim->Commander(QStringLiteral("mobilis.delai_ms=3000")));
        Poste a(Serveur_Test::Dossier_Programme(), db, 10000);
        a.brancher(*m_sim);
        Surveillance_Connexion surveillance(db, a.dossier, 300);
        connect(&surveillance, &Surveillance_Connexion::Connexion_Retablie, a.moteur.get(),
                &Execution::Reprendre_Apres_Reconnexion);
        QSignalSpy perdue(&surveillance, &Surveillance_Connexion::Connexion_Perdue);
        const int t = a.moteur->Lancer_Operation(Demande_Transfert(QString(), Numero_Mobilis, 1000, 10));
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::En_Cours);

        // The test server writes its log to disk once a second: the row taken is kept.
        QTest::qWait(1300);
        QVERIFY(Serveur_Test::Tuer());
        QTRY_VERIFY_WITH_TIMEOUT(a.repos(), 20000);
        QCOMPARE(perdue.count(), 1);
        QVERIFY(a.moteur->Ecritures_En_Attente() >= 1);
        QVERIFY2(a.ui.erreurs.isEmpty(), qPrintable(a.ui.erreurs.join('\n')));
        QString erreur;
        QCOMPARE(Marquer_Operation_Payee(db, t, true, &erreur), Issue_Action::Erreur);
        QCOMPARE(erreur, Message_Base_Perdue());
        QVERIFY(QFile(a.dossier + QStringLiteral("/Log Gros/Base_De_Donnees.txt")).size() > 0);

        QVERIFY2(Serveur_Test::Relancer(&erreur), qPrintable(erreur));
        QTRY_VERIFY_WITH_TIMEOUT(!surveillance.Perdue(), 20000);
        QCOMPARE(a.moteur->Ecritures_En_Attente(), 0);
        QCOMPARE(Statut_Lu(colonne(QStringLiteral("Status"), t)), Statut_Transfert::Succes);
        QVERIFY(colonne(QStringLiteral("Message_Transfert"), t).toString() != QLatin1String("CONFIRMATION ENVOYÉE"));
        QCOMPARE(dette(), 1000.0);
        QCOMPARE(requetes(*m_sim, QStringLiteral("mobilis"), QStringLiteral("*631*")), 1);
        QCOMPARE(Marquer_Operation_Payee(db, t, true, &erreur), Issue_Action::Faite);
        QCOMPARE(dette(), 0.0);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Simulateur> m_sim;
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("KORVANE_POSTE_ENFANT"))
        return poste_enfant(argc, argv);
    QCoreApplication app(argc, argv);
    TestSuiviOperations t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_engine_suivi_operations.moc"
