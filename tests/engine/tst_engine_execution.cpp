// The engine end to end: a real MariaDB server, the project's device simulator on
// pseudo-terminals (or a test playing the device on a pty), timers shortened. What the devices
// received is read from the simulator's log.

#include "storage/parametres.h"
#include "engine/copie_journal.h"
#include "engine/execution.h"
#include "engine/requetes.h"
#include "journal/transfert.h"
#include "storage/sql.h"
#include "support/demande_transfert.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"
#include "support/simulateur_pty.h"

#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Records what the engine shows the user.
struct Enregistreur : Interface_Utilisateur
{
    // Latest text shown per operator, keyed by the enum value; each call overwrites the previous
    // one, so only the last display survives here.
    QMap<int, QString> credit, bonus, attente;
    // Every waiting text in order, so a test can find a message that a later display has since
    // replaced.
    QMap<int, QStringList> historique_attente;
    QMap<int, int> signal;
    // The two values of the last Afficher_Batterie call for each operator.
    QMap<int, QPair<int, bool>> batterie;
    QMap<int, bool> alerte;
    QMap<int, bool> muet;
    // Every sound in order; tests count Echec entries to see how many times a failure was
    // signalled, not just whether it was.
    QList<Son> sons;
    QStringList messages, erreurs;
    // Counts of contract-window openings and recap refreshes; tests compare them to exact numbers
    // or check they moved from 0.
    int contrats = 0;
    int recaps = 0;

    void Afficher_Message(const QString &t) override { messages << t; }
    void Afficher_Erreur(const QString &t) override { erreurs << t; }
    void Jouer_Son(Son s) override { sons << s; }
    void Afficher_Credit(Operateur op, const QString &t) override { credit[op] = t; }
    void Afficher_Bonus(Operateur op, const QString &t) override { bonus[op] = t; }
    void Afficher_Attente(Operateur op, const QString &t) override
    {
        attente[op] = t;
        historique_attente[op] << t;
    }
    void Afficher_Signal(Operateur op, int v) override { signal[op] = v; }
    void Afficher_Batterie(Operateur op, int n, bool c) override { batterie[op] = {n, c}; }
    void Afficher_Appareil_Muet(Operateur op, bool m) override { muet[op] = m; }
    void Rafraichir_Recap() override { ++recaps; }
    void Definir_Alerte_Credit(Operateur op, bool bas) override { alerte[op] = bas; }
    void Afficher_Fenetre_Contrat() override { ++contrats; }
};

// Simulator devices are addressed by the lower-cased operator name; demarrer and every log query
// use this to pick a device.
QString nom_appareil(Operateur op)
{
    return Nom_Operateur(op).toLower();
}

// Start of the transfer request line each operator's device receives; transferts_recus counts the
// commands that begin with it, and the default branch serves the remaining operator.
QString prefixe(Operateur op)
{
    switch (op) {
    case Djezzy: return QStringLiteral("AT+CUSD=1,\"*760*");
    case Ooredoo: return QStringLiteral("AT+CUSD=1,\"*588*");
    default: return QStringLiteral("AT+CUSD=1,\"*631*");
    }
}

// The numbers client 1 owns after init, so a transfer to any of them moves that client's debt.
QString numero_de(Operateur op)
{
    switch (op) {
    case Djezzy: return QStringLiteral("0770123456");
    case Ooredoo: return QStringLiteral("0550123456");
    default: return QStringLiteral("0661234567");
    }
}

} // namespace

// Lets Operateur serve as a column type in the data-driven tests below.
Q_DECLARE_METATYPE(Operateur)

class TestExecution : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fileDeuxTransferts();
    void lancementPendantLecture();
    void sansConsultation();
    void dialogue_data();
    void dialogue();
    void annulation_data();
    void annulation();
    void sansReponseAvantConfirmation();
    void sansReponseApresConfirmation();
    void menuMobilisSansChiffre();
    void succesSansConfirmation_data();
    void succesSansConfirmation();
    void silenceConsultation_data();
    void silenceConsultation();
    void delaiCreditSansChevauchement();
    void pingSansReponse();
    void lectureCredit_data();
    void lectureCredit();
    void erreursCredit();
    void appareilDisparu();
    void codage7();
    void rangeeDejaFaite();
    void smsActivation();
    void premiereLectureEtPeriodique();
    void deconnexionApresOperation();
    void ligneNonSollicitee_data();
    void ligneNonSollicitee();
    void appareilMuet();
    void portAZeroPendantEssais();

private:
    // Plays a device on the pty until the engine is idle: each command line written by the
    // engine gets the reply the table gives for the first key it contains ("" = silence).
    bool jouer_appareil(Pty_Test &pty, const QList<QPair<QByteArray, QByteArray>> &reponses, int ms);
    // Builds the journal and the engine over the test database and, unless told otherwise, starts
    // the simulator and points every link at its device. Each entry of reglages is a simulator
    // command applied after the global delay, so a test can override it for one device.
    void demarrer(const QStringList &reglages = {}, bool avec_simulateur = true);
    // True only when every link's port is free, not flagged busy and its queue empty; tests poll
    // it with QTRY to know the engine has finished all work.
    bool repos();
    Statut_Transfert statut(int id);
    QString message_bd(int id);
    QVariant colonne(const QString &nom, int id);
    double dette();
    int transferts_recus(Operateur op);

    // Owned per test and released in cleanup, in an order that stops the engine before the
    // simulator it talks to.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Simulateur> m_sim;
    std::unique_ptr<Transfert> m_journal;
    std::unique_ptr<Execution> m_exe;
    // Settings and durations are reset in init and may be changed by a test before demarrer, which
    // hands them to Execution; changes made afterwards are only seen where the engine rereads
    // them.
    Parametres_Globaux m_p;
    Enregistreur m_ui;
    Durees_Moteur m_d;
};

void TestExecution::init()
{
    Serveur_Test::Reinitialiser();
    m_dir = std::make_unique<QTemporaryDir>();
    m_ui = Enregistreur();
    m_p = Parametres_Globaux();
    // Fixed pins make the expected request strings in the dialogue rows exact;
    // Construire_Requettes runs after them because the requests carry the pins.
    m_p.Djezzy_.Pin = QStringLiteral("00000");
    m_p.Ooredoo_.Pin = QStringLiteral("0000");
    m_p.Mobilis_.Pin = QStringLiteral("00000");
    Construire_Requettes(m_p);
    m_d = Durees_Moteur();
    // Short waits keep each exchange well inside the QTRY timeouts; tests needing shorter ones set
    // them again before demarrer.
    m_d.Attente = 1500;
    m_d.Attente_Credit = 1500;
    m_d.Ping = 1500;
    m_d.CSCS_GSM = 30;
    m_d.Pause_SMS = 30;
    m_d.Minute = 300;
    // With Minute at 300, a one-minute reading period repeats every 300 ms, which
    // premiereLectureEtPeriodique relies on.
    m_d.Preuve_Solde = 0; // an unchanged balance proves a failure at once here

    // A customer owns the three test numbers: his debt shows every move.
    QSqlDatabase db = Serveur_Test::Base();
    // Client 1's Credit column is the debt dette() reads; it starts at 0, so one 1000 transfer
    // shows as exactly 1000 and a refund brings it back to 0.
    QVERIFY(Executer_SQL(db, QStringLiteral("insert into client_table (Client_ID, Nom, Credit) values (1, 'Ali', 0)")));
    for (Operateur op : Tous_Les_Operateurs)
        QVERIFY(Executer_SQL(db, QStringLiteral("insert into client_numero_table values (1, ?)"), {numero_de(op)}));
}

void TestExecution::cleanup()
{
    // The engine and journal go first, so nothing still writes to the simulator's ports while it
    // stops; m_sim stays null in tests that play the device on their own pty.
    m_exe.reset();
    m_journal.reset();
    if (m_sim)
        m_sim->Arreter();
    m_sim.reset();
    m_dir.reset();
}

void TestExecution::demarrer(const QStringList &reglages, bool avec_simulateur)
{
    QSqlDatabase db = Serveur_Test::Base();
    m_journal = std::make_unique<Transfert>(db);
    // Relier_Copie_Journal ties the engine to this journal; tests then compare the journal's
    // Ligne_Par_ID rows with the database columns.
    QVERIFY(m_journal->Charger(Transfert::Source_Journal));
    m_exe = std::make_unique<Execution>(m_p, db, &m_ui, m_dir->path(), m_d);
    Relier_Copie_Journal(*m_exe, *m_journal);
    // Tests that play the device on a pty stop here and connect their one port themselves.
    if (!avec_simulateur)
        return;
    m_sim = std::make_unique<Simulateur>(m_dir->filePath(QStringLiteral("sim")));
    QVERIFY(m_sim->Demarrer());
    // Every device answers after 10 ms unless a reglage raises one device's delay, which several
    // tests do to catch the engine mid-exchange.
    QVERIFY(m_sim->Commander(QStringLiteral("tous.delai_ms=10")));
    for (const QString &r : reglages)
        QVERIFY2(m_sim->Commander(r), qPrintable(r));
    for (Operateur op : Tous_Les_Operateurs)
        m_exe->Liaison_De(op).Port().Definir_ComNumber(int(op), m_sim->Lien(nom_appareil(op)));
}

bool TestExecution::repos()
{
    for (Operateur op : Tous_Les_Operateurs) {
        Liaison &l = m_exe->Liaison_De(op);
        // A port that has left Libre, a busy flag or any queued row means the engine is not idle
        // yet.
        if (l.Etat_Port != Etat_Port::Libre || l.Port_Occupe || !m_exe->File(op).empty())
            return false;
    }
    return true;
}

QVariant TestExecution::colonne(const QString &nom, int id)
{
    // Reads one column of the transfer row with the given id; statut and message_bd are built on
    // it.
    return Valeur_SQL(Serveur_Test::Base(),
                      QStringLiteral("select ") + nom + QStringLiteral(" from transfert_table where Transfert_ID=?"), {id});
}

Statut_Transfert TestExecution::statut(int id)
{
    return Statut_Lu(colonne(QStringLiteral("Status"), id));
}

QString TestExecution::message_bd(int id)
{
    return colonne(QStringLiteral("Message_Transfert"), id).toString();
}

double TestExecution::dette()
{
    // Client 1's Credit: raised when a transfer to one of the three numbers is sent, given back
    // when it ends failed or cancelled.
    return Valeur_SQL(Serveur_Test::Base(), QStringLiteral("select Credit from client_table where Client_ID=1")).toDouble();
}

int TestExecution::transferts_recus(Operateur op)
{
    // Counts only transfer request lines, not menu answers or balance reads, so a test can prove a
    // transfer went out exactly once.
    int n = 0;
    for (const QString &c : m_sim->Commandes(nom_appareil(op)))
        if (c.startsWith(prefixe(op)))
            ++n;
    return n;
}

// Two transfers on an idle link: signal, balance, T1, signal, balance, T2, signal, balance; the
// balance read between them is T1's new balance and T2's old one.
void TestExecution::fileDeuxTransferts()
{
    // A zero bonus keeps the displayed total equal to the balance: 10000 - 1000 - 500 = 8500.
    demarrer({QStringLiteral("djezzy.solde=10000"), QStringLiteral("djezzy.bonus=0")});
    const QString n1 = QStringLiteral("0770123456");
    const int t1 = m_exe->Lancer_Operation(Demande_Transfert(QStringLiteral("Ali"), n1, 1000, 10));
    const int t2 = m_exe->Lancer_Operation(Demande_Transfert(QString(), QStringLiteral("0771111111"), 500, 10));
    QVERIFY(t1 > 0 && t2 > t1);

    // The signal row is already taken; the rest waits in order.
    const File_Operations &f = m_exe->File(Djezzy);
    // Seven rows remain because the first signal row has already left the queue and is running:
    // credit, T1, signal, credit, T2, signal, credit.
    QCOMPARE(int(f.size()), 7);
    using M = Mode_Operation;
    const M modes[] = {M::Credit, M::Transfert, M::Signal, M::Credit, M::Transfert, M::Signal, M::Credit};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f[size_t(i)].Mode_ID, modes[i]);
    // Balance rows point at the transfers around them: row 0 is T1's old balance, row 3 is T1's
    // new one and T2's old one, row 6 is T2's new one.
    QCOMPARE(f[0].Suivant_ID, t1);
    QCOMPARE(f[3].Precedent_ID, t1);
    QCOMPARE(f[3].Suivant_ID, t2);
    QCOMPARE(f[6].Precedent_ID, t2);
    QCOMPARE(f[1].Transfert_ID, t1);
    QCOMPARE(f[4].Transfert_ID, t2);

    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    // S: a signal row; B: a balance reading (its own "*700#" and health tail left out).
    QStringList etapes;
    QString avant;
    for (const QString &c : m_sim->Commandes(QStringLiteral("djezzy"))) {
        // An AT+CSQ right after a *700# belongs to a balance reading's tail, so only one that
        // follows anything else counts as a signal row.
        if (c == QLatin1String("AT+CSQ") && !avant.contains(QLatin1String("*700#")))
            etapes << QStringLiteral("S");
        else if (c.contains(QLatin1String("*766#")))
            etapes << QStringLiteral("B");
        else if (c.contains(QLatin1String("*760*")))
            etapes << (c.contains(n1) ? QStringLiteral("T1") : QStringLiteral("T2"));
        // avant keeps the last USSD or signal command, so the test above sees what came before
        // each AT+CSQ.
        if (c.startsWith(QLatin1String("AT+CUSD")) || c == QLatin1String("AT+CSQ"))
            avant = c;
    }
    QCOMPARE(etapes.join(QLatin1Char(' ')), QStringLiteral("S B T1 S B T2 S B"));

    QCOMPARE(statut(t1), Statut_Transfert::Succes);
    QCOMPARE(statut(t2), Statut_Transfert::Succes);
    QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t1).toDouble(), 10000.0);
    QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t1).toDouble(), 9000.0);
    // T2's old balance is T1's new one, 9000, so the single reading between them serves both
    // transfers.
    QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t2).toDouble(), 9000.0);
    QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t2).toDouble(), 8500.0);
    // The journal copy's difference for T2 is old minus new: 9000 - 8500 = 500.
    QCOMPARE(*m_journal->Ligne_Par_ID(t2)->Difference_Credit, 500.0);
    QCOMPARE(m_ui.credit[Djezzy], QStringLiteral("Crédit total: 8 500 DA"));
    QCOMPARE(m_ui.batterie[Djezzy], qMakePair(85, false));
    QCOMPARE(m_ui.signal[Djezzy], 18);
    QVERIFY(m_ui.erreurs.isEmpty());
}

// A launch while a reading runs on an empty queue: no leading pair, the reading in progress
// becomes the operation's old balance.
void TestExecution::lancementPendantLecture()
{
    demarrer({QStringLiteral("ooredoo.solde=7000"), QStringLiteral("ooredoo.delai_ms=200")});
    // The 200 ms device delay keeps the reading running when the transfer is launched just after;
    // a second request is refused meanwhile.
    QVERIFY(m_exe->Demander_Credit(Ooredoo));
    QCOMPARE(m_exe->Etat_Port(Ooredoo), Etat_Port::Consultation);
    QVERIFY(!m_exe->Demander_Credit(Ooredoo)); // one exchange at a time
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Ooredoo), 300, 10));
    const File_Operations &f = m_exe->File(Ooredoo);
    // No leading signal and balance pair: the queue is the transfer, a signal row and the closing
    // reading, because the running reading becomes the old balance.
    QCOMPARE(int(f.size()), 3);
    QCOMPARE(f[0].Transfert_ID, t);
    QCOMPARE(f[1].Mode_ID, Mode_Operation::Signal);
    QCOMPARE(f[2].Precedent_ID, t);
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t).toDouble(), 7000.0);
    QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t).toDouble(), 6700.0);
    QCOMPARE(statut(t), Statut_Transfert::Succes);
}

void TestExecution::sansConsultation()
{
    demarrer();
    // With consultation off, no balance or signal rows are queued; the transfer goes straight to
    // the port and the queue stays empty.
    m_exe->Definir_Consulter_Avec_Chaque_Operation(false);
    // "0" once arms, twice requests the cancellation; a new operation clears both.
    m_exe->Touche_Zero();
    // Annulation_Armee and Annulation_Demandee are two stages reached by successive Touche_Zero
    // calls; Lancer_Operation resets both, so an old request never cancels the new transfer.
    QVERIFY(m_exe->Annulation_Armee() && !m_exe->Annulation_Demandee());
    m_exe->Touche_Zero();
    QVERIFY(m_exe->Annulation_Demandee());
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Mobilis), 200, 10));
    QVERIFY(!m_exe->Annulation_Armee() && !m_exe->Annulation_Demandee());
    QVERIFY(m_exe->File(Mobilis).empty());
    QCOMPARE(m_exe->Etat_Port(Mobilis), Etat_Port::Flexy);
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    const QStringList commandes = m_sim->Commandes(QStringLiteral("mobilis"));
    QVERIFY(commandes.first().startsWith(prefixe(Mobilis)));
    QVERIFY(!commandes.contains(QStringLiteral("AT+CSQ")));
    QCOMPARE(statut(t), Statut_Transfert::Succes);
}

void TestExecution::dialogue_data()
{
    QTest::addColumn<Operateur>("op");
    QTest::addColumn<QStringList>("reglages");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("requete");
    QTest::addColumn<QString>("message");

    // The masked form of a number client 1 owns; the row using it renames that number in the
    // database so the customer still matches what the engine records.
    const QString masque = Masquer_Numero(QStringLiteral("0770123456"));
    QTest::newRow("Djezzy") << Djezzy << QStringList() << numero_de(Djezzy)
                            << "AT+CUSD=1,\"*760*0770123456*1000*00000#\",15"
                            << "1000 DA TRANSFERE DE VOTRE COMPTE VERS LE 0770123456. NOUVEAU SOLDE: 149000 DA.";
    QTest::newRow("Djezzy masked number") << Djezzy << QStringList() << masque
                                          << "AT+CUSD=1,\"*760*0770123456*1000*00000#\",15" << "TRANSFERE DE VOTRE COMPTE";
    // The UCS2 and piecewise rows check only a fragment of the request and of the stored reply;
    // filter and contains match substrings.
    QTest::newRow("Djezzy UCS2 in pieces") << Djezzy << QStringList{"djezzy.codage=ucs2", "djezzy.morceaux=1"}
                                           << numero_de(Djezzy) << "*760*0770123456*1000*" << "TRANSFERE DE VOTRE COMPTE";
    QTest::newRow("Ooredoo, apostrophe kept") << Ooredoo << QStringList() << numero_de(Ooredoo)
                                              << "AT+CUSD=1,\"*588*0550123456*1000*0000#\",15"
                                              << "RECHARGE DE 1000 DA EFFECTUEE AVEC SUCCES POUR L'ABONNE 0550123456.";
    QTest::newRow("Ooredoo offer menu") << Ooredoo << QStringList{"ooredoo.menu=choisir"} << numero_de(Ooredoo)
                                        << "*588*0550123456*1000*" << "POUR L'ABONNE";
    QTest::newRow("Ooredoo oui non") << Ooredoo << QStringList{"ooredoo.menu=oui_non", "ooredoo.resultat=demande"}
                                     << numero_de(Ooredoo) << "*588*0550123456*1000*" << "VOTRE DEMANDE DE RECHARGE";
    QTest::newRow("Mobilis 1:CONFIRMER") << Mobilis << QStringList() << numero_de(Mobilis)
                                         << "AT+CUSD=1,\"*631*0661234567**1000*00000#\",15"
                                         << "CREDIT TRANSMIS: 1000 DA VERS LE 0661234567. MERCI.";
    QTest::newRow("Mobilis OK menu") << Mobilis << QStringList{"mobilis.menu=ok"} << numero_de(Mobilis)
                                     << "*631*0661234567**1000*" << "CREDIT TRANSMIS";
    QTest::newRow("Mobilis UCS2 in pieces") << Mobilis << QStringList{"mobilis.codage=ucs2", "mobilis.morceaux=1"}
                                            << numero_de(Mobilis) << "*631*0661234567**1000*" << "CREDIT TRANSMIS";
}

// Each operator's dialogue from the request to the recorded outcome. One confirmed transfer
// puts exactly one transfer request on the line.
void TestExecution::dialogue()
{
    QFETCH(Operateur, op);
    QFETCH(QStringList, reglages);
    QFETCH(QString, numero);
    QFETCH(QString, requete);
    QFETCH(QString, message);
    demarrer(reglages);
    // Only the masked row differs from numero_de; updating client_numero_table keeps the customer
    // tied to the number the engine will record.
    if (numero != numero_de(op))
        QVERIFY(Executer_SQL(Serveur_Test::Base(), QStringLiteral("update client_numero_table set Numero_Tel=? where Numero_Tel=?"),
                             {numero, numero_de(op)}));
    QSignalSpy fin(m_exe.get(), &Execution::Operation_Terminee);
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QStringLiteral("Ali"), numero, 1000, 10));
    QVERIFY(t > 0);
    // Right after launch the journal copy already holds the row as waiting, before any reply
    // arrives.
    QCOMPARE(m_journal->Ligne_Par_ID(t)->Status, Statut_Transfert::En_Attente);
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);

    QCOMPARE(fin.count(), 1);
    QCOMPARE(transferts_recus(op), 1);
    // filter matches substrings, so exactly one sent command contains the expected request text.
    QVERIFY2(m_sim->Commandes(nom_appareil(op)).filter(requete).size() == 1, qPrintable(requete));
    QCOMPARE(statut(t), Statut_Transfert::Succes);
    QVERIFY2(message_bd(t).contains(message), qPrintable(message_bd(t)));
    QCOMPARE(colonne(QStringLiteral("Correspondant_Num"), t).toString(), numero);
    const Ligne_Transfert *l = m_journal->Ligne_Par_ID(t);
    QCOMPARE(l->Status, Statut_Transfert::Succes);
    QCOMPARE(l->Message_Transfert, message_bd(t));
    QCOMPARE(l->Correspondant_Num, numero);
    // One successful 1000 transfer leaves client 1's debt at exactly 1000.
    QCOMPARE(dette(), 1000.0);
    QVERIFY(m_ui.sons.contains(Son::Valide));
    QVERIFY(m_ui.sons.contains(Son::Succes));
    QVERIFY(!m_ui.sons.contains(Son::Echec));
    QVERIFY(m_ui.historique_attente[op].contains(QStringLiteral("Envoi en cours")));
    QVERIFY(m_ui.recaps > 0);
    QVERIFY(m_ui.erreurs.isEmpty());
}

void TestExecution::annulation_data()
{
    QTest::addColumn<Operateur>("op");
    QTest::addColumn<QString>("commande_annulation");
    QTest::addColumn<QString>("message");
    // The command each operator's device must receive to cancel, and the text recorded in the row.
    QTest::newRow("Djezzy") << Djezzy << "AT+CUSD=1,\"2\",15" << "VOTRE OPERATION EST ANNULEE.";
    QTest::newRow("Ooredoo") << Ooredoo << "AT+CUSD=0,\"*200*0000#\",15" << "OPÉRATION ANNULÉE PAR L'UTILSATEUR";
}

// Escape before the menu: the menu is cancelled, nothing is delivered, the debt returns.
void TestExecution::annulation()
{
    QFETCH(Operateur, op);
    QFETCH(QString, commande_annulation);
    QFETCH(QString, message);
    // The 150 ms delay leaves time for Annuler_operation to be called before the menu arrives.
    demarrer({nom_appareil(op) + QStringLiteral(".delai_ms=150")});
    m_exe->Definir_Consulter_Avec_Chaque_Operation(false);
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(op), 1000, 10));
    m_exe->Annuler_operation();
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);

    const QStringList commandes = m_sim->Commandes(nom_appareil(op));
    QVERIFY(commandes.contains(commande_annulation));
    // The confirm answer "1" must never be sent once a cancellation was asked for.
    QVERIFY(!commandes.contains(QStringLiteral("AT+CUSD=1,\"1\",15")));
    QCOMPARE(statut(t), Statut_Transfert::Echec);
    QCOMPARE(message_bd(t), message);
    QCOMPARE(m_journal->Ligne_Par_ID(t)->Status, Statut_Transfert::Echec);
    QCOMPARE(dette(), 0.0);
    QVERIFY(m_ui.historique_attente[op].contains(QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILSATEUR")));
    QVERIFY(m_ui.sons.contains(Son::Echec));
    QVERIFY(!m_exe->Annulation_Demandee());
}

void TestExecution::sansReponseAvantConfirmation()
{
    demarrer({QStringLiteral("djezzy.panne=ok_sans_rapport")});
    m_exe->Definir_Consulter_Avec_Chaque_Operation(false);
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Djezzy), 1000, 10));
    // The debt rises as soon as the request is sent, before any reply.
    QTRY_VERIFY_WITH_TIMEOUT(dette() == 1000.0, 5000); // raised when sent
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    // The request reached the telephone: unknown, still charged, until a balance settles it.
    QCOMPARE(statut(t), Statut_Transfert::Inconnu);
    QVERIFY(message_bd(t).startsWith(QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR: RÉSULTAT INCONNU")));
    QCOMPARE(m_journal->Ligne_Par_ID(t)->Status, Statut_Transfert::Inconnu);
    QCOMPARE(dette(), 1000.0);
    // A_Regler lists the transfers whose outcome a later balance reading must settle; here only t.
    QCOMPARE(m_exe->A_Regler(Djezzy), QList<int>{t});
    QVERIFY(m_ui.historique_attente[Djezzy].contains(QStringLiteral("Aucune Réponse de l'opérateur")));
}

// The test plays the device: a menu, then silence after the confirmation.
void TestExecution::sansReponseApresConfirmation()
{
    Pty_Test pty;
    QVERIFY(pty.Ouvert());
    demarrer({}, false);
    m_exe->Definir_Consulter_Avec_Chaque_Operation(false);
    // Only this link is moved to the test's pty; the test then answers by hand, one line at a
    // time.
    m_exe->Liaison_De(Djezzy).Port().Definir_ComNumber(7, pty.Chemin());
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Djezzy), 1000, 10));
    QVERIFY(pty.Attendre("*760*0770123456*1000*00000#\",15\r\n").size() > 0);
    pty.Ecrire("\r\nOK\r\n\r\n+CUSD: 1,\"Vous allez transferer 1000 DA. 1:Confirmer 2:Annuler\",15\r\n");
    QVERIFY(pty.Attendre("AT+CUSD=1,\"1\",15\r\n").size() > 0);
    // The journal copy shows Succes once the confirmation is sent, before the silence turns the
    // database row to Inconnu.
    QTRY_COMPARE_WITH_TIMEOUT(m_journal->Ligne_Par_ID(t)->Status, Statut_Transfert::Succes, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 10000);
    // The final text never came: unknown, still charged, until a balance settles it.
    QCOMPARE(statut(t), Statut_Transfert::Inconnu);
    QVERIFY(message_bd(t).startsWith(QStringLiteral("CONFIRMATION ENVOYÉE, RÉPONSE FINALE NON REÇUE")));
    QCOMPARE(dette(), 1000.0);
    QCOMPARE(m_ui.attente[Djezzy], QStringLiteral("Aucune Réponse de l'opérateur"));
}

// A Mobilis menu whose confirm choice carries no digit: never answered "0" as a confirmation.
void TestExecution::menuMobilisSansChiffre()
{
    Pty_Test pty;
    QVERIFY(pty.Ouvert());
    demarrer({}, false);
    m_exe->Definir_Consulter_Avec_Chaque_Operation(false);
    m_exe->Liaison_De(Mobilis).Port().Definir_ComNumber(6, pty.Chemin());
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Mobilis), 1000, 10));
    QVERIFY(pty.Attendre("*631*0661234567**1000*00000#\",15\r\n").size() > 0);
    pty.Ecrire("\r\nOK\r\n\r\n+CUSD: 1,\"Voulez-vous confirmer ou annuler le transfert\",15\r\n");
    // With no digit to pick in the menu, the engine answers "0" and the transfer fails at once,
    // with the menu text as its message and no debt.
    const QByteArray ecrit = pty.Attendre("AT+CUSD=1,\"0\",15\r\n");
    QVERIFY(ecrit.contains("AT+CUSD=1,\"0\",15"));
    QTRY_COMPARE_WITH_TIMEOUT(statut(t), Statut_Transfert::Echec, 5000);
    QCOMPARE(message_bd(t), QStringLiteral("VOULEZ-VOUS CONFIRMER OU ANNULER LE TRANSFERT"));
    QCOMPARE(dette(), 0.0);
    // The network's cancellation notice that follows must not overwrite the recorded message or
    // status.
    pty.Ecrire("\r\nOK\r\n\r\n+CUSD: 0,\"Votre operation est annulee.\",15\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 10000);
    QCOMPARE(message_bd(t), QStringLiteral("VOULEZ-VOUS CONFIRMER OU ANNULER LE TRANSFERT"));
    QCOMPARE(m_journal->Ligne_Par_ID(t)->Status, Statut_Transfert::Echec);
    // Nothing written after the "0" answer contains a confirm choice.
    QVERIFY(!pty.Lire().contains("\"1\""));
}

bool TestExecution::jouer_appareil(Pty_Test &pty, const QList<QPair<QByteArray, QByteArray>> &reponses, int ms)
{
    // recu keeps bytes not yet ended by CRLF, so a command split across reads is matched whole.
    QByteArray recu;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < ms) {
        // Events must run here, since the engine and this loop share the thread; without it the
        // engine never writes or times out.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        recu += pty.Lire();
        qsizetype fin;
        while ((fin = recu.indexOf("\r\n")) >= 0) {
            const QByteArray ligne = recu.left(fin);
            recu.remove(0, fin + 2);
            // Table order matters: the first key found in the line wins, so tests list the key to
            // silence before broader ones.
            for (const auto &r : reponses) {
                if (ligne.contains(r.first)) {
                    if (!r.second.isEmpty())
                        pty.Ecrire(r.second);
                    break;
                }
            }
        }
        // Stops as soon as the engine is idle; false only when the time runs out first.
        if (repos())
            return true;
        QThread::msleep(1);
    }
    return false;
}

void TestExecution::succesSansConfirmation_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<int>("statut_attendu");
    QTest::addColumn<double>("dette_attendue");
    // A result sent as the first reply, with no menu: a delivery or in-progress text keeps the
    // debt, a cancellation gives it back.
    QTest::newRow("delivered without a menu") << QByteArray("1000 DA transfere de votre compte vers le 0770123456") << 2 << 1000.0;
    QTest::newRow("in progress without a menu") << QByteArray("Votre demande est en cours de traitement") << 2 << 1000.0;
    QTest::newRow("cancelled by the network") << QByteArray("Votre operation est annulee") << 3 << 0.0;
}

// A result as the first reply: the transfer is done (status 2, so a relaunch cannot send it
// twice); a cancellation notice is not a delivery.
void TestExecution::succesSansConfirmation()
{
    QFETCH(QByteArray, reponse);
    QFETCH(int, statut_attendu);
    QFETCH(double, dette_attendue);
    Pty_Test pty;
    QVERIFY(pty.Ouvert());
    demarrer({}, false);
    m_exe->Definir_Consulter_Avec_Chaque_Operation(false);
    m_exe->Liaison_De(Djezzy).Port().Definir_ComNumber(7, pty.Chemin());
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Djezzy), 1000, 10));
    QVERIFY(jouer_appareil(pty, {{"*760*", "\r\nOK\r\n\r\n+CUSD: 0,\"" + reponse + "\",15\r\n"}}, 10000));
    QCOMPARE(statut(t), Statut_Lu(statut_attendu));
    QCOMPARE(m_journal->Ligne_Par_ID(t)->Status, Statut_Lu(statut_attendu));
    // The stored message is the reply upper-cased.
    QCOMPARE(message_bd(t), QString::fromLatin1(reponse.toUpper()));
    QCOMPARE(dette(), dette_attendue);
}

void TestExecution::silenceConsultation_data()
{
    QTest::addColumn<Operateur>("op");
    QTest::addColumn<QByteArray>("silence");
    QTest::newRow("Djezzy *700#") << Djezzy << QByteArray("*700#");
    QTest::newRow("Djezzy AT+CSQ") << Djezzy << QByteArray("AT+CSQ");
    QTest::newRow("Djezzy AT+CBC") << Djezzy << QByteArray("AT+CBC");
    QTest::newRow("Mobilis menu answer") << Mobilis << QByteArray("\"1\"");
}

// Every step of a reading that waits for the device ends after the no-answer time.
void TestExecution::silenceConsultation()
{
    QFETCH(Operateur, op);
    QFETCH(QByteArray, silence);
    // A short credit wait so each silent step times out quickly.
    m_d.Attente_Credit = 300;
    Pty_Test pty;
    QVERIFY(pty.Ouvert());
    demarrer({}, false);
    m_exe->Liaison_De(op).Port().Definir_ComNumber(int(op), pty.Chemin());
    // The silenced key comes first so it wins over answering entries that would match the same
    // line.
    QList<QPair<QByteArray, QByteArray>> reponses = {
        {silence, QByteArray()},
        {"*766#", "\r\nOK\r\n\r\n+CUSD: 0,\"Votre solde est 900 DA\",15\r\n"},
        {"*632*", "\r\nOK\r\n\r\n+CUSD: 1,\"Mon compte. 1: Consulter 2: Forfaits\",15\r\n"},
        {"*700#", "\r\nOK\r\n\r\n+CUSD: 0,\"MAX NUMBER 300\",15\r\n"},
        {"AT+CSQ", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n"},
        {"AT+CBC", "\r\n+CBC: 0,70\r\n\r\nOK\r\n"},
    };
    QVERIFY(m_exe->Demander_Credit(op));
    QVERIFY(jouer_appareil(pty, reponses, 10000));
    // Only the operator whose balance line is still answered shows a figure; a silent menu answer
    // leaves no credit shown.
    if (op == Djezzy)
        QCOMPARE(m_ui.credit[op], QStringLiteral("Crédit total: 900 DA"));
    else
        QVERIFY(!m_ui.credit.contains(op)); // the menu was never answered: no figure
    // The link is free again: a new reading starts.
    QVERIFY(m_exe->Demander_Credit(op));
}

// A balance request that meets silence resets the port and asks again; meanwhile the queued
// transfer waits its turn.
void TestExecution::delaiCreditSansChevauchement()
{
    m_d.Attente_Credit = 300;
    m_d.Attente = 300;
    demarrer({QStringLiteral("djezzy.panne=ok_sans_rapport")});
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Djezzy), 1000, 10));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QStringList requetes;
    for (const QString &c : m_sim->Commandes(QStringLiteral("djezzy")))
        if (c.startsWith(QLatin1String("AT+CUSD=1,")))
            requetes << (c.contains(QLatin1String("*766#")) ? QStringLiteral("B") : QStringLiteral("T"));
    // A balance reading whose requests all meet silence is tried four times; the transfer is sent
    // only between the two readings, never overlapping them.
    QCOMPARE(requetes.join(QString()), QStringLiteral("BBBBTBBBB"));
    // No balance came before nor after: the request reached the telephone, its outcome unknown.
    QCOMPARE(statut(t), Statut_Transfert::Inconnu);
    QCOMPARE(m_ui.attente[Djezzy], QStringLiteral("Problème de réseau"));
}

// A device that ignores the signal request of a signal row is reset after the ping time and
// the queue goes on: the transfer behind it is sent once.
void TestExecution::pingSansReponse()
{
    m_d.Ping = 300;
    m_d.Attente_Credit = 300;
    Pty_Test pty;
    QVERIFY(pty.Ouvert());
    demarrer({}, false);
    m_exe->Liaison_De(Djezzy).Port().Definir_ComNumber(7, pty.Chemin());
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Djezzy), 1000, 10));
    // On an idle link, launching starts the signal row at once.
    QCOMPARE(m_exe->Etat_Port(Djezzy), Etat_Port::Consultation); // the signal row
    QVERIFY(jouer_appareil(pty, {
        {"AT+CSQ", QByteArray()},
        {"*766#", "\r\nOK\r\n\r\n+CUSD: 0,\"Votre solde est 900 DA\",15\r\n"},
        {"*700#", "\r\nOK\r\n\r\n+CUSD: 0,\"MAX NUMBER 300\",15\r\n"},
        {"*760*", "\r\nOK\r\n\r\n+CUSD: 1,\"1:Confirmer 2:Annuler\",15\r\n"},
        {"\"1\"", "\r\nOK\r\n\r\n+CUSD: 0,\"1000 DA transfere de votre compte\",15\r\n"},
    }, 15000));
    QCOMPARE(statut(t), Statut_Transfert::Succes);
    // The old balance, 900, comes from the reading run after the unanswered signal row.
    QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t).toDouble(), 900.0);
    // Passing -1 to value separates "never shown" from a shown 0.
    QCOMPARE(m_ui.signal.value(Djezzy, -1), -1); // never answered
}

void TestExecution::lectureCredit_data()
{
    QTest::addColumn<Operateur>("op");
    QTest::addColumn<bool>("masquer");
    QTest::addColumn<double>("chiffre");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("libelle_bonus");
    // The stored old balance differs per row: one operator adds the 200 bonus, 1500.5 + 200 =
    // 1700.5, the other records the credit alone. Both show 1400,50 after the 100 transfer.
    QTest::newRow("Djezzy adds the bonus") << Djezzy << false << 1700.5 << "Crédit total: 1 400,50 DA" << "Bonus: 200 DA";
    QTest::newRow("Ooredoo credit alone") << Ooredoo << false << 1500.5 << "Crédit total: 1 400,50 DA" << "Bonus: 200 DA";
    QTest::newRow("hidden") << Ooredoo << true << 1500.5 << "Crédit total: Masqué" << "Bonus: Masqué";
}

void TestExecution::lectureCredit()
{
    QFETCH(Operateur, op);
    QFETCH(bool, masquer);
    QFETCH(double, chiffre);
    m_p.Masquer_Les_Credits = masquer;
    // A threshold of 2000 is above every balance here, so the low-credit alert must be set.
    m_p.Operateur(op).Seil_Alerte_Credit = 2000;
    const QString a = nom_appareil(op);
    demarrer({a + QStringLiteral(".solde=1500,5"), a + QStringLiteral(".bonus=200")});
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(op), 100, 10));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t).toDouble(), chiffre);
    QCOMPARE(*m_journal->Ligne_Par_ID(t)->Ancien_Credit, chiffre);
    QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t).toDouble(), chiffre - 100);
    QTEST(m_ui.credit[op], "libelle");
    QTEST(m_ui.bonus[op], "libelle_bonus");
    // Credit_Total is balance plus bonus in every row: 1400.5 + 200.
    QCOMPARE(m_exe->Credit_Total(op), 1400.5 + 200);
    QCOMPARE(m_ui.alerte[op], true);
}

// Three ERROR replies are retried, the fourth gives up; a label that shows a balance keeps it.
// The telephone is asked again until it answers (the failure sounded once), and the alert goes.
void TestExecution::erreursCredit()
{
    // A short network-retry time lets the engine's own re-asking fit inside the timeouts below.
    m_d.Reprise_Reseau = 1000;
    demarrer();
    QVERIFY(m_exe->Demander_Credit(Djezzy));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    const QString solde = m_ui.credit[Djezzy];
    QVERIFY(solde.startsWith(QStringLiteral("Crédit total: ")));

    QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=erreur")));
    QVERIFY(m_exe->Demander_Credit(Djezzy));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    // One good reading first, then the failing one sent four times: the first try plus three
    // retries, as Compteur_Essais reports.
    QCOMPARE(m_sim->Commandes(QStringLiteral("djezzy")).filter(QStringLiteral("*766#")).size(), 1 + 4);
    QCOMPARE(m_ui.attente[Djezzy], QStringLiteral("Problème de réseau"));
    // The label keeps the last good balance rather than the error text.
    QCOMPARE(m_ui.credit[Djezzy], solde);
    QCOMPARE(m_ui.sons.count(Son::Echec), 1);
    QCOMPARE(m_exe->Compteur_Essais(Djezzy), 3);

    // A link that never showed a balance says so.
    QVERIFY(m_sim->Commander(QStringLiteral("mobilis.panne=erreur")));
    QVERIFY(m_exe->Demander_Credit(Mobilis));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QCOMPARE(m_ui.credit[Mobilis], QStringLiteral("Problème de réseau"));

    // The engine keeps asking the failed link on its own: at least four more requests arrive with
    // no call from the test.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->Commandes(QStringLiteral("djezzy")).filter(QStringLiteral("*766#")).size() >= 1 + 4 + 4, 30000);
    QVERIFY(m_sim->Commander(QStringLiteral("mobilis.panne=aucune")));
    QTRY_VERIFY_WITH_TIMEOUT(m_ui.credit[Mobilis].startsWith(QStringLiteral("Crédit total: ")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.attente[Mobilis], QString(), 20000);
    // Each failing link sounds Echec once, not once per retry.
    QCOMPARE(m_ui.sons.count(Son::Echec), 2);
}

// The device disappears after the request: the transfer ends of unknown outcome, still charged,
// the link goes on without it, and once the device is back the balance read before the next
// transfer settles it (nothing was delivered).
void TestExecution::appareilDisparu()
{
    demarrer({QStringLiteral("djezzy.delai_ms=300")});
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Djezzy), 1000, 10));
    // Waits until the transfer request reached the device before unplugging it, so the outcome is
    // unknown rather than unsent.
    QVERIFY(m_sim->Attendre_Commande(QStringLiteral("djezzy"), QStringLiteral("*760*"), 10000));
    QVERIFY(m_sim->Commander(QStringLiteral("djezzy.present=0")));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 30000);
    QCOMPARE(statut(t), Statut_Transfert::Inconnu);
    QCOMPARE(dette(), 1000.0);
    // The port says why: its device is gone.
    QCOMPARE(m_ui.credit[Djezzy], QStringLiteral("Téléphone débranché!"));
    {
        // The link's daily log file for today records the unplugged device.
        QFile journal(m_exe->Liaison_De(Djezzy).Journal_Jour.Chemin(QDate::currentDate()));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(journal.readAll()).contains(QStringLiteral("n'est plus branché")));
    }
    QCOMPARE(m_ui.signal[Djezzy], 0);

    QVERIFY(m_sim->Commander(QStringLiteral("djezzy.present=1")));
    const int t2 = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Djezzy), 1000, 10));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QCOMPARE(statut(t2), Statut_Transfert::Succes);
    // Once the device is back, the reading before t2 shows nothing left for t: t turns to Echec
    // with Verification_Infirmee_Solde, its 1000 leaves the debt while t2's 1000 enters it.
    QCOMPARE(statut(t), Statut_Transfert::Echec);
    QCOMPARE(colonne(QStringLiteral("Verification"), t).toInt(), Verification_Infirmee_Solde);
    QCOMPARE(dette(), 1000.0);
    // Two transfer lines reached the device: the one of unknown outcome and t2.
    QCOMPARE(transferts_recus(Djezzy), 2);
}

// A modem in its own character set refuses plain requests with +CME ERROR: 100: the link
// switches to coding 7 and both the reading and the transfer go through.
void TestExecution::codage7()
{
    demarrer({QStringLiteral("djezzy.hex_seulement=1"), QStringLiteral("djezzy.solde=5000"), QStringLiteral("djezzy.bonus=0")});
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Djezzy), 1000, 10));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    // The refused plain request makes the link switch Mode_Codage to 7 for the rest of the
    // exchange.
    QCOMPARE(m_exe->Liaison_De(Djezzy).Mode_Codage, 7);
    QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t).toDouble(), 5000.0);
    QCOMPARE(statut(t), Statut_Transfert::Succes);
    QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t).toDouble(), 4000.0);
}

// A queued operation whose journal row was done meanwhile is not sent; the link goes on.
void TestExecution::rangeeDejaFaite()
{
    demarrer();
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Mobilis), 1000, 10));
    // Done meanwhile as far as the database knows (the copy still says waiting): not sent.
    QVERIFY(Executer_SQL(Serveur_Test::Base(), QStringLiteral("UPDATE transfert_table SET Status=2 WHERE Transfert_ID=?"), {t}));
    // A hidden filter changes nothing for the engine.
    m_journal->Definir_Filtre(Filtre_Journal::Du_Jour(QDate(2001, 1, 1)));
    // The second transfer queues behind the first, so the first row is checked against the
    // database when its turn comes.
    const int t2 = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Mobilis), 500, 10));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    // Only one transfer line went out, and it is the 500 one.
    QCOMPARE(transferts_recus(Mobilis), 1);
    QCOMPARE(m_sim->Commandes(QStringLiteral("mobilis")).filter(QStringLiteral("*631*0661234567**500*")).size(), 1);
    QCOMPARE(statut(t2), Statut_Transfert::Succes);
    // The old-date filter hides every row from the model, yet the engine still found and finished
    // t2's row.
    QCOMPARE(m_journal->rowCount(), 0);
}

void TestExecution::smsActivation()
{
    demarrer();
    m_exe->Definir_Consulter_Avec_Chaque_Operation(false);
    // A masked number is sent unmasked and a text as given, each opening the contract window once.
    m_exe->Ajouter_Activation_Mobilis(Masquer_Numero(QStringLiteral("0661234567")), QString());
    m_exe->Ajouter_Activation_Mobilis(QString(), QStringLiteral("8921301#BENALI#SAMIR#19900101#123456#ALGER#16"));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QCOMPARE(m_ui.contrats, 2);
    QCOMPARE(m_ui.attente[Mobilis], QStringLiteral("Message envoyé"));
    const QStringList sms = m_sim->Entrees(QStringLiteral("mobilis"), QStringLiteral("sms"));
    QCOMPARE(sms, QStringList({QStringLiteral("0661234567"), QStringLiteral("8921301#BENALI#SAMIR#19900101#123456#ALGER#16")}));
    const QStringList commandes = m_sim->Commandes(QStringLiteral("mobilis"));
    // Each entry is sent to its own destination, seen in its AT+CMGS command.
    QVERIFY(commandes.contains(QStringLiteral("AT+CMGS=\"600\"")));
    QVERIFY(commandes.contains(QStringLiteral("AT+CMGS=\"444\"")));
}

// After login: the character set, then the first reading of every operator; a link without a
// device says so. A period in the settings repeats the reading.
void TestExecution::premiereLectureEtPeriodique()
{
    m_p.Nbr_Minutes_Consultation_Credit = 1;
    demarrer({QStringLiteral("mobilis.menu_solde=1")});
    // Port 0 with no path leaves a link without a device: it must report unplugged and receive
    // nothing.
    m_exe->Liaison_De(Ooredoo).Port().Definir_ComNumber(0, QString());
    m_exe->Envoyer_Requette_CSCS_GSM_A_Tous();
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.credit[Ooredoo], QStringLiteral("Téléphone débranché!"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(m_ui.credit[Djezzy].startsWith(QStringLiteral("Crédit total: ")), 10000);
    // The menu setting makes this balance come through a menu answered with "1".
    QTRY_VERIFY_WITH_TIMEOUT(m_ui.credit[Mobilis] == QStringLiteral("Crédit total: 60 000 DA"), 10000);
    QCOMPARE(m_sim->Commandes(QStringLiteral("djezzy")).first(), QStringLiteral("AT+CSCS=\"GSM\""));
    QVERIFY(m_sim->Commandes(QStringLiteral("mobilis")).contains(QStringLiteral("AT+CUSD=1,\"1\",15")));
    QVERIFY(m_sim->Commandes(QStringLiteral("ooredoo")).isEmpty());
    // A one-minute period, 300 ms with the shortened Minute, brings a second reading without any
    // call from the test.
    QTRY_VERIFY_WITH_TIMEOUT(m_sim->Commandes(QStringLiteral("djezzy")).filter(QStringLiteral("*766#")).size() >= 2, 10000);
    // Setting the period to 0 and applying it must leave the engine able to go idle.
    m_p.Nbr_Minutes_Consultation_Credit = 0;
    m_exe->Appliquer_Periode_Consultation();
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 10000);
}

// With Decon_Apr_Oper the port closes after the reading that empties the queue, and opens
// again on the next command.
void TestExecution::deconnexionApresOperation()
{
    m_p.Decon_Apr_Oper = true;
    demarrer();
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QString(), numero_de(Ooredoo), 100, 10));
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QCOMPARE(statut(t), Statut_Transfert::Succes);
    QVERIFY(!m_exe->Liaison_De(Ooredoo).Port().Est_Ouvert());
    QVERIFY(m_exe->Demander_Credit(Ooredoo));
    QVERIFY(m_exe->Liaison_De(Ooredoo).Port().Est_Ouvert());
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);
    QVERIFY(!m_exe->Liaison_De(Ooredoo).Port().Est_Ouvert());
    // Three balance requests: before the transfer, after it, and the explicit one, each opening
    // and then closing the port.
    QCOMPARE(m_sim->Commandes(QStringLiteral("ooredoo")).filter(QStringLiteral("*200*")).size(), 3);
}

QTEST_GUILESS_MAIN(TestExecution)
#include "tst_engine_execution.moc"

// A line the device sends of its own accord, before the menu, between the confirmation and the
// final text, or during the balance reading: the transfer still ends as the network delivered
// it, once, and the debt moves once.
void TestExecution::ligneNonSollicitee_data()
{
    QTest::addColumn<Operateur>("op");
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("ligne");
    const QStringList lignes = {QStringLiteral("+CSQ: 14,99"), QStringLiteral("RING"), QStringLiteral("+CMTI: \"SM\",3")};
    // i steps through the three lines, one per operator-moment row, in order.
    int i = 0;
    for (Operateur op : {Djezzy, Ooredoo, Mobilis})
        for (const char *moment : {"menu", "final", "solde"}) {
            const QString ligne = lignes[i++ % lignes.size()];
            QTest::addRow("%s %s %s", qPrintable(Nom_Operateur(op)), moment, qPrintable(ligne))
                << op << QString::fromLatin1(moment) << ligne;
        }
    QTest::newRow("Djezzy final +CSQ") << Djezzy << QStringLiteral("final") << lignes[0];
    QTest::newRow("Mobilis menu +CSQ") << Mobilis << QStringLiteral("menu") << lignes[0];
    QTest::newRow("Ooredoo solde +CSQ") << Ooredoo << QStringLiteral("solde") << lignes[0];
}

void TestExecution::ligneNonSollicitee()
{
    QFETCH(Operateur, op);
    QFETCH(QString, moment);
    QFETCH(QString, ligne);
    const QString appareil = nom_appareil(op);
    // The injecter setting makes the simulator send the line at the chosen moment of the exchange.
    demarrer({appareil + QStringLiteral(".solde=10000"), appareil + QStringLiteral(".bonus=0"),
              appareil + QStringLiteral(".injecter=") + moment + QLatin1Char(':') + ligne});
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QStringLiteral("Ali"), numero_de(op), 500, 0));
    QVERIFY(t > 0);
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 20000);

    // Confirms the simulator really sent the line, so the test cannot pass by never meeting it.
    QVERIFY(m_sim->Entrees(appareil, QStringLiteral("reponse")).join(QString()).contains(ligne));
    QCOMPARE(transferts_recus(op), 1);
    QCOMPARE(statut(t), Statut_Transfert::Succes);
    // The stored message is the final text, not the placeholder written at confirmation, and never
    // the unsolicited line.
    QVERIFY(message_bd(t) != QLatin1String("CONFIRMATION ENVOYÉE"));
    QVERIFY(!message_bd(t).contains(ligne));
    QCOMPARE(dette(), 500.0);
    QCOMPARE(colonne(QStringLiteral("Ancien_Credit"), t).toDouble(), 10000.0);
    QCOMPARE(colonne(QStringLiteral("Nouveau_Credit"), t).toDouble(), 9500.0);
    QVERIFY(m_ui.erreurs.isEmpty());
}

// A device that answers nothing at all: its panel says so at once, the transfers waiting on it
// fail with that message and owe nothing, and the link comes back by itself once it answers.
void TestExecution::appareilMuet()
{
    // Short silence and probe times, so the device is declared mute well inside one credit wait.
    m_d.Silence_Appareil = 400;
    m_d.Sonde_Appareil = 200;
    demarrer({QStringLiteral("djezzy.panne=silence"), QStringLiteral("djezzy.solde=10000"), QStringLiteral("djezzy.bonus=0")});
    const int t = m_exe->Lancer_Operation(Demande_Transfert(QStringLiteral("Ali"), numero_de(Djezzy), 500, 0));
    // Well before the no-answer time of a single balance request.
    QTRY_COMPARE_WITH_TIMEOUT(message_bd(t), QStringLiteral("LE TÉLÉPHONE NE RÉPOND PAS"), int(m_d.Attente_Credit));
    QVERIFY(repos());
    QCOMPARE(statut(t), Statut_Transfert::Echec);
    QCOMPARE(m_journal->Ligne_Par_ID(t)->Status, Statut_Transfert::Echec);
    QCOMPARE(m_ui.credit[Djezzy], QStringLiteral("Le téléphone ne répond pas"));
    QCOMPARE(m_ui.muet.value(Djezzy), true);
    QCOMPARE(transferts_recus(Djezzy), 0);
    QCOMPARE(dette(), 0.0);

    // Launched while it is silent: failed at once.
    const int t2 = m_exe->Lancer_Operation(Demande_Transfert(QStringLiteral("Ali"), numero_de(Djezzy), 300, 0));
    // Failed before Lancer_Operation returns: the message is already stored, and the link stays
    // idle.
    QCOMPARE(message_bd(t2), QStringLiteral("LE TÉLÉPHONE NE RÉPOND PAS"));
    QCOMPARE(m_journal->Ligne_Par_ID(t2)->Status, Statut_Transfert::Echec);
    QVERIFY(repos());

    QVERIFY(m_sim->Commander(QStringLiteral("djezzy.panne=aucune")));
    // The probe notices the device answering again with no call from the test, and a reading
    // follows that restores the balance.
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.muet.value(Djezzy), false, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_ui.credit[Djezzy], QStringLiteral("Crédit total: 10 000 DA"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 10000);
    const int t3 = m_exe->Lancer_Operation(Demande_Transfert(QStringLiteral("Ali"), numero_de(Djezzy), 500, 0));
    QTRY_VERIFY_WITH_TIMEOUT(repos() && statut(t3) == Statut_Transfert::Succes, 20000);
    QCOMPARE(transferts_recus(Djezzy), 1);
    QCOMPARE(dette(), 500.0);
    QCOMPARE(m_ui.signal.value(Djezzy), 18);
}

// The device taken away (COM0) while a reading retries after errors: the link is idle again,
// never left busy with nothing to wake it.
void TestExecution::portAZeroPendantEssais()
{
    demarrer({QStringLiteral("ooredoo.panne=ok_sans_rapport")});
    QVERIFY(m_exe->Demander_Credit(Ooredoo));
    QVERIFY(m_sim->Attendre_Commande(QStringLiteral("ooredoo"), QStringLiteral("*200*")));
    // The port is set to 0 while the reading still waits on its reply.
    m_exe->Liaison_De(Ooredoo).Port().Definir_ComNumber(0, QString());
    QTRY_VERIFY_WITH_TIMEOUT(repos(), 10000);
    QCOMPARE(m_ui.credit[Ooredoo], QStringLiteral("Téléphone débranché!"));
    // A new request is accepted and ends at once, since the link has no device.
    QVERIFY(m_exe->Demander_Credit(Ooredoo));
    QVERIFY(repos());
}
