// Two stations of one shop on this machine, each with its own data folder and the program's own
// start path: the server station (its own MariaDB server, put on the network with TLS) and a
// station that joins it through its station file over TCP. Checked: a new folder's private
// password; the join, an encrypted session, a transfer from each station and the same debts on
// both; a plain connection and a foreign certificate authority refused with a clear message; a
// shop's day with the everyday account, after which it cannot rewrite the books; an older folder
// (compiled-in password, one account with every right, its triggers) moved at its first start.
#include "accounts/comptes_clients.h"
#include "accounts/import_clients.h"
#include "app/dossier_donnees.h"
#include "app/programme.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "engine/registre_journal.h"
#include "journal/changements_journal.h"
#include "settings/postes_magasin.h"
#include "settings/ui/postes_magasin_page.h"
#include "storage/certificats.h"
#include "storage/comptes_base.h"
#include "storage/connexion.h"
#include "storage/fichier_poste.h"
#include "storage/mouvement_dette.h"
#include "storage/serveur_local.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"
#include "tableur/classeur_lu.h"
#include "users/utilisateurs.h"

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Numero = QStringLiteral("0661234567");

// A folder made by Preparer_Dossier_Donnees, on a free port.
QString nouveauDossier(QTemporaryDir &racine, const QString &nom, const QString &ecoute = QString())
{
    const QString d = racine.filePath(nom);
    QString erreur;
    if (!Preparer_Dossier_Donnees(d, &erreur))
        qFatal("%s", qPrintable(erreur));
    IniFile ini(d, Fichiers_Ini::Parametre_Gros);
    ini.writeInt(QStringLiteral("Base"), QStringLiteral("Port"), Serveur_Test::Port_Libre());
    if (!ecoute.isEmpty())
        ini.writeString(QStringLiteral("Base"), QStringLiteral("Adresse_Ecoute"), ecoute);
    return d;
}

// A transfer as the engine records it: inserted, taken by the link, confirmed (the customer's
// debt raised), then the balance read after it.
int transferer(QSqlDatabase db, double montant, QString *erreur)
{
    Registre_Journal r(db);
    Registre_Journal::Nouvelle_Operation op;
    op.Correspondant_Num = Numero;
    op.Montant = montant;
    op.Date = QDate::currentDate();
    op.Heure = QTime::currentTime();
    op.Choix = QStringLiteral("TRANSFERT");
    op.Status = Statut_Transfert::En_Attente;
    op.User_ID = 1;
    op.DateHeure = Horodatage();
    const int id = r.Inserer_Operation(op, erreur);
    bool pris = false;
    if (id <= 0 || !r.Prendre(id, &pris, erreur) || !pris || !r.Reussir(id, QStringLiteral("OK"), erreur)
        || !r.Enregistrer_Lecture(6, 5000 - montant, 0, 5000 - montant, erreur))
        return 0;
    return id;
}

double dette(QSqlDatabase db)
{
    return Valeur_SQL(db, QStringLiteral("SELECT c.Credit FROM client_table c JOIN client_numero_table n ON "
                                         "n.Client_ID=c.Client_ID WHERE n.Numero_Tel=?"),
                      {Numero})
        .toDouble();
}

double sommeMouvements(QSqlDatabase db)
{
    return Valeur_SQL(db, QStringLiteral("SELECT SUM(m.Montant) FROM mouvement_dette_table m JOIN client_numero_table "
                                         "n ON n.Client_ID=m.Compte_ID WHERE m.Depanneur=0 AND n.Numero_Tel=?"),
                      {Numero})
        .toDouble();
}

// Readable and writable by its owner alone.
bool prive(const QString &fichier)
{
    const QFileDevice::Permissions p = QFile::permissions(fichier)
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    return p == (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

class Tst_App_Postes_Magasin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_racine{QStringLiteral("/tmp/korvane-postes-XXXXXX")};
    QString m_serveur; // the server station's folder
    QString m_poste;   // the joining station's folder
    QString m_fichierPoste;
    std::unique_ptr<Programme> m_a;
    std::unique_ptr<Programme> m_b;

    // Starts a Programme on a folder and logs in its (first) administrator.
    std::unique_ptr<Programme> demarrer(const QString &dossier, const QString &nom)
    {
        auto p = std::make_unique<Programme>(dossier, nom);
        p->Utiliser_Hachage_Minimal();
        p->Lire_Parametres_Demarrage();
        if (!p->Demarrer_Serveur_Local())
            qWarning("%s", qPrintable(p->Erreur_Serveur()));
        p->Preparer_Login();
        return p;
    }

    static QSqlDatabase ouvrir(const QString &nom, const Parametres_Globaux &p, QString *erreur)
    {
        if (Ouvrir_Connexion(nom, p, QStringLiteral("/nulle/part"), erreur))
            return QSqlDatabase::database(nom, false);
        return QSqlDatabase();
    }

private Q_SLOTS:
    void cleanupTestCase()
    {
        m_b.reset();
        if (m_a) {
            m_a->Parametres().En_Developpement = false;
            m_a->Arreter_Serveur_Local();
        }
        m_a.reset();
    }

    void un_nouveau_dossier_a_son_propre_mot_de_passe()
    {
        const QString un = nouveauDossier(m_racine, QStringLiteral("un"));
        const QString deux = nouveauDossier(m_racine, QStringLiteral("deux"));
        Parametres_Globaux p1, p2;
        Lire_Parametres_Demarrage(p1, un);
        Lire_Parametres_Demarrage(p2, deux);
        QCOMPARE(p1.Base.Password.size(), 24);
        QVERIFY(p1.Base.Password != Mot_De_Passe_Historique);
        QVERIFY(p1.Base.Password != p2.Base.Password);
        const QString ini = IniFile(un, Fichiers_Ini::Parametre_Gros).path();
        QVERIFY(prive(ini));
        // Rewritten by a later setting, it stays private.
        IniFile(un, Fichiers_Ini::Parametre_Gros).writeInt(QStringLiteral("Parametres"), QStringLiteral("Seil_MAX"), 9);
        QVERIFY(prive(ini));
    }

    // The owner puts the server on the network (loopback here), restarts it, adds a station; the
    // new station joins with the file alone.
    void un_poste_rejoint_le_magasin_par_son_fichier()
    {
        m_serveur = nouveauDossier(m_racine, QStringLiteral("serveur"));
        m_a = demarrer(m_serveur, QStringLiteral("poste_a"));
        QVERIFY2(m_a->Erreur_Serveur().isEmpty(), qPrintable(m_a->Erreur_Serveur()));
        QVERIFY2(m_a->Erreur_Comptes().isEmpty(), qPrintable(m_a->Erreur_Comptes()));
        QString erreur;
        QVERIFY(Creer_Utilisateur(m_a->Base(), QStringLiteral("Patron"), QStringLiteral("PATRON"),
                                  QStringLiteral("motdepasse1"), true, &erreur, Cout_Hachage::Minimal) > 0);
        QCOMPARE(m_a->Valider_Login(QStringLiteral("PATRON"), QStringLiteral("motdepasse1"), &erreur),
                 Resultat_Login::Accepte);
        m_a->Entrer_Et_Commencer(QStringLiteral("PATRON"));
        QVERIFY2(m_a->Erreur_Comptes().isEmpty(), qPrintable(m_a->Erreur_Comptes()));

        // Not on the network yet: no station can be added.
        m_fichierPoste = m_racine.filePath(QStringLiteral("Caisse 2.") + Extension_Fichier_Poste);
        QVERIFY(!Ajouter_Poste_Magasin(m_a->Base_Proprietaire(), m_serveur, m_fichierPoste, nullptr, &erreur));
        QVERIFY2(erreur.contains(QStringLiteral("Écouter sur ce réseau")), qPrintable(erreur));

        QVERIFY2(Ecouter_Sur_Reseau(m_serveur, Interface_Reseau{QStringLiteral("lo"), QStringLiteral("127.0.0.1"), 8},
                                    &erreur),
                 qPrintable(erreur));
        QVERIFY(Tls_Pret(m_serveur));
        QVERIFY(prive(Tls_Du_Dossier(m_serveur).Cle_Autorite) && prive(Tls_Du_Dossier(m_serveur).Cle));
        QCOMPARE(m_a->Arreter_Serveur_Local(), QString());
        m_a.reset(); // its connection's name is taken again
        m_a = demarrer(m_serveur, QStringLiteral("poste_a"));
        QVERIFY2(m_a->Erreur_Serveur().isEmpty(), qPrintable(m_a->Erreur_Serveur()));

        Acces_Poste acces;
        QVERIFY2(Ajouter_Poste_Magasin(m_a->Base_Proprietaire(), m_serveur, m_fichierPoste, &acces, &erreur),
                 qPrintable(erreur));
        QCOMPARE(acces.Hote, QStringLiteral("127.%"));
        QVERIFY(prive(m_fichierPoste));

        m_poste = nouveauDossier(m_racine, QStringLiteral("poste"));
        QVERIFY2(Rejoindre_Magasin(m_poste, m_fichierPoste, &erreur), qPrintable(erreur));
        m_b = demarrer(m_poste, QStringLiteral("poste_b"));
        QVERIFY(!m_b->Parametres().Le_Poste_Est_Serveur);
        QVERIFY2(m_b->Connecter(&erreur), qPrintable(erreur));
        QCOMPARE(m_b->Valider_Login(QStringLiteral("PATRON"), QStringLiteral("motdepasse1"), &erreur),
                 Resultat_Login::Accepte);
        m_b->Entrer_Et_Commencer(QStringLiteral("PATRON"));

        // The station's session is encrypted, and the server station lists it.
        QSqlQuery q(m_b->Base());
        QVERIFY(q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")) && q.next());
        QVERIFY2(!q.value(1).toString().isEmpty(), "session en clair");
        const QList<Session_Poste> connectes = Postes_Connectes(m_a->Base_Proprietaire());
        QVERIFY(std::any_of(connectes.begin(), connectes.end(), [&](const Session_Poste &s) {
            return s.Compte == acces.Compte && s.Adresse == QStringLiteral("127.0.0.1");
        }));
    }

    void un_transfert_de_chaque_poste()
    {
        QVERIFY(m_b);
        QString erreur;
        Comptes_Clients comptes(m_a->Base());
        const int client = comptes.Creer_Client(QStringLiteral("ALI"), 0, &erreur);
        QVERIFY2(client > 0 && comptes.Ajouter_Numero(client, Numero, &erreur), qPrintable(erreur));
        QVERIFY2(transferer(m_a->Base(), 100, &erreur) > 0, qPrintable(erreur));
        QVERIFY2(transferer(m_b->Base(), 250, &erreur) > 0, qPrintable(erreur));
        for (QSqlDatabase db : {m_a->Base(), m_b->Base()}) {
            QCOMPARE(dette(db), 350.0);
            QCOMPARE(sommeMouvements(db), 350.0);
        }
        // The ledger names the station's account and address as the server saw them.
        QCOMPARE(Valeur_SQL(m_a->Base(), QStringLiteral("SELECT Utilisateur_Base FROM mouvement_dette_table WHERE "
                                                        "Montant=250"))
                     .toString(),
                 Prefixe_Compte_Poste + QStringLiteral("1@127.0.0.1"));
    }

    void une_connexion_en_clair_est_refusee()
    {
        QVERIFY(m_b);
        // The station without the authority: the server takes no plain session over TCP.
        Parametres_Globaux p = m_b->Parametres();
        p.Base.Autorite.clear();
        QString erreur;
        QVERIFY(!ouvrir(QStringLiteral("en_clair"), p, &erreur).isValid());
        QCOMPARE(erreur, Message_Poste_A_Rejoindre(QStringLiteral("127.0.0.1:%1").arg(p.Base.Port)));
        // Neither may this station's own account come plain through the port.
        Parametres_Globaux local = m_a->Parametres();
        local.Le_Poste_Est_Serveur = false;
        local.Server_Adress = QStringLiteral("127.0.0.1");
        QVERIFY(!ouvrir(QStringLiteral("en_clair_local"), local, &erreur).isValid());
        QSqlDatabase::removeDatabase(QStringLiteral("en_clair"));
        QSqlDatabase::removeDatabase(QStringLiteral("en_clair_local"));
    }

    void une_autorite_etrangere_est_refusee()
    {
        QVERIFY(m_b);
        const QString ailleurs = m_racine.filePath(QStringLiteral("autre-magasin"));
        QString erreur;
        QVERIFY2(Creer_Certificats(ailleurs, {}, &erreur), qPrintable(erreur));
        Fichier_Poste f;
        QVERIFY(Lire_Fichier_Poste(m_fichierPoste, &f, &erreur));
        f.Autorite = Lire_Autorite(ailleurs);
        const QString faux = m_racine.filePath(QStringLiteral("faux.") + Extension_Fichier_Poste);
        QVERIFY(Ecrire_Fichier_Poste(faux, f, &erreur));

        const QString neuf = nouveauDossier(m_racine, QStringLiteral("poste-refuse"));
        const QByteArray avant = [&] {
            QFile i(IniFile(neuf, Fichiers_Ini::Parametre_Gros).path());
            return i.open(QIODevice::ReadOnly) ? i.readAll() : QByteArray();
        }();
        QVERIFY(!Rejoindre_Magasin(neuf, faux, &erreur));
        QCOMPARE(erreur, Message_Certificat_Refuse(QStringLiteral("127.0.0.1:%1").arg(f.Port)));
        // The refused join changed nothing on the station.
        QFile apres(IniFile(neuf, Fichiers_Ini::Parametre_Gros).path());
        QVERIFY(apres.open(QIODevice::ReadOnly));
        QCOMPARE(apres.readAll(), avant);
        QVERIFY(!QFile::exists(neuf + QLatin1Char('/') + Nom_Autorite_Magasin));
    }

    // A shop's day with the everyday account on each station: transfers, a payment, a relaunch,
    // an import, the archive at "Quitter". Every step must succeed.
    void une_journee_avec_le_compte_quotidien()
    {
        QVERIFY(m_b);
        QString erreur;
        for (Programme *p : {m_a.get(), m_b.get()}) {
            QSqlDatabase db = p->Base();
            QVERIFY(db.userName() != Compte_Proprietaire());
            const int id = transferer(db, 50, &erreur);
            QVERIFY2(id > 0, qPrintable(erreur));
            Comptes_Clients comptes(db);
            const int client = Valeur_SQL(db, QStringLiteral("SELECT Client_ID FROM client_numero_table WHERE Numero_Tel=?"),
                                          {Numero})
                                   .toInt();
            QVERIFY2(comptes.Ajouter_Versement(client, 20, QDate::currentDate(), 1, &erreur) > 0, qPrintable(erreur));
            // The relaunch of a failed row.
            Registre_Journal r(db);
            Registre_Journal::Nouvelle_Operation op;
            op.Correspondant_Num = Numero;
            op.Montant = 30;
            op.Status = Statut_Transfert::En_Attente;
            op.Date = QDate::currentDate();
            op.Heure = QTime::currentTime();
            op.DateHeure = Horodatage();
            const int echec = r.Inserer_Operation(op, &erreur);
            QVERIFY2(echec > 0 && r.Echouer(echec, QStringLiteral("ECHEC"), &erreur, true), qPrintable(erreur));
            op.DateHeure = Horodatage();
            QVERIFY2(r.Inserer_Operation(op, &erreur, echec) > 0, qPrintable(erreur));
            Feuille_Lue feuille;
            feuille.Lignes = {{QString(), QStringLiteral("Nom"), QStringLiteral("Numéro")},
                              {QString(), QStringLiteral("CLIENT ") + db.connectionName(),
                               db.connectionName() == QStringLiteral("poste_a") ? QStringLiteral("0771234567")
                                                                               : QStringLiteral("0551234567")}};
            const Bilan_Import bilan = Import_Clients(db).Importer(feuille);
            QCOMPARE(bilan.Enregistrees, 1);
            // An old row, archived at "Quitter".
            QVERIFY2(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Mode_ID, Correspondant_Num, "
                                                     "Montant_Transfert, Status, Date, Heure, DateHeure) VALUES "
                                                     "(1, ?, 10, 3, ?, '10:00:00', ?)"),
                                  {Numero, QDate::currentDate().addDays(-45), Horodatage()}, &erreur),
                     qPrintable(erreur));
            p->Archiver();
            QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Date<?"),
                                {QDate::currentDate().addDays(-30)})
                         .toInt(),
                     0);
        }
        QCOMPARE(Valeur_SQL(m_a->Base(), QStringLiteral("SELECT COUNT(*) FROM transfert_archive_table")).toInt(), 2);
        QCOMPARE(dette(m_a->Base()), 350.0 + 2 * (50 - 20));
        QCOMPARE(sommeMouvements(m_b->Base()), dette(m_b->Base()));
    }

    void le_compte_quotidien_ne_reecrit_pas_les_livres_data()
    {
        QTest::addColumn<QString>("poste");
        QTest::addColumn<QString>("instruction");
        const char *const instructions[] = {
            "UPDATE mouvement_dette_table SET Montant=0",
            "DELETE FROM mouvement_dette_table",
            "TRUNCATE TABLE mouvement_dette_table",
            "UPDATE lecture_credit_table SET Credit=0",
            "DELETE FROM lecture_credit_table",
            "DROP TRIGGER client_dette_modification",
            "ALTER TABLE client_table ADD COLUMN Rabais double",
            "DROP TABLE transfert_table",
            "CREATE TABLE copie (x int)",
            "GRANT SELECT ON Korvane_Gros.* TO 'autre'@'%'",
        };
        for (const char *poste : {"poste_a", "poste_b"})
            for (const char *i : instructions)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(poste), QLatin1String(i))))
                    << QString::fromLatin1(poste) << QString::fromLatin1(i);
    }
    void le_compte_quotidien_ne_reecrit_pas_les_livres()
    {
        QFETCH(QString, poste);
        QFETCH(QString, instruction);
        QVERIFY(m_b);
        QSqlDatabase db = (poste == QStringLiteral("poste_a") ? m_a : m_b)->Base();
        const int mouvements = Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM mouvement_dette_table")).toInt();
        QSqlQuery q(db);
        QVERIFY(!q.exec(instruction));
        // Refused for want of the right, not stopped by a trigger the account could drop.
        const QStringList refus = {QStringLiteral("1142"), QStringLiteral("1143"), QStringLiteral("1044"),
                                   QStringLiteral("1227"), QStringLiteral("1410")};
        QVERIFY2(refus.contains(q.lastError().nativeErrorCode()), qPrintable(q.lastError().text()));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM mouvement_dette_table")).toInt(), mouvements);
    }

    // The settings page on the server station: a station added from it gets its file and shows
    // in the list beside the one connected now; withdrawn from it, it is gone.
    void la_page_ajoute_et_retire_un_poste()
    {
        QVERIFY(m_b);
        Postes_Magasin_Page page(m_serveur, m_a->Parametres());
        page.Definir_Services({[this](QString *e) { return m_a->Base_Proprietaire(e); },
                               [this](QString *e) { return m_a->Changer_Mot_De_Passe_Base(e); }});
        const QString fichier = m_racine.filePath(QStringLiteral("Caisse 3"));
        page.Definir_Choix_Fichiers([&] { return fichier; }, [] { return QString(); });
        page.Actualiser();
        QCOMPARE(page.Postes_Table->rowCount(), 1);
        QCOMPARE(page.Postes_Table->item(0, 2)->text(), QStringLiteral("127.0.0.1"));

        Repondeur_Modal r;
        QTest::mouseClick(page.Ajouter_Poste_Button, Qt::LeftButton);
        QVERIFY(QFile::exists(fichier + QLatin1Char('.') + Extension_Fichier_Poste));
        QCOMPARE(r.Textes.size(), 1);
        QVERIFY2(r.Textes.first().contains(Prefixe_Compte_Poste + QStringLiteral("2")), qPrintable(r.Textes.first()));
        QCOMPARE(page.Postes_Table->rowCount(), 2);
        QCOMPARE(page.Postes_Table->item(1, 2)->text(), QStringLiteral("non"));

        page.Postes_Table->selectRow(1);
        r.Boutons << QMessageBox::Yes;
        QTest::mouseClick(page.Retirer_Poste_Button, Qt::LeftButton);
        QCOMPARE(page.Postes_Table->rowCount(), 1);
        QCOMPARE(Postes_Enregistres(m_a->Base_Proprietaire()).size(), 1);

        // A new password for this station's account: the program keeps working with it.
        const QString avant = m_a->Parametres().Base.Password;
        r.Boutons << QMessageBox::Yes;
        QTest::mouseClick(page.Mot_De_Passe_Button, Qt::LeftButton);
        QVERIFY(m_a->Parametres().Base.Password != avant);
        Parametres_Globaux relu;
        Lire_Parametres_Demarrage(relu, m_serveur);
        QCOMPARE(relu.Base.Password, m_a->Parametres().Base.Password);
        m_a->Base().close();
        QString erreur;
        QVERIFY2(m_a->Connecter(&erreur), qPrintable(erreur));
        QVERIFY(r.Inattendues.isEmpty());
    }

    // The withdrawn station can no longer connect; its open session ends.
    void un_poste_retire_ne_se_connecte_plus()
    {
        QVERIFY(m_b);
        QString erreur;
        const QString compte = m_b->Parametres().Base.User;
        QVERIFY2(Retirer_Poste(m_a->Base_Proprietaire(), compte, &erreur), qPrintable(erreur));
        QTRY_VERIFY_WITH_TIMEOUT(!QSqlQuery(m_b->Base()).exec(QStringLiteral("DO 0")), 20000);
        QVERIFY(!ouvrir(QStringLiteral("retire"), m_b->Parametres(), &erreur).isValid());
        QSqlDatabase::removeDatabase(QStringLiteral("retire"));
        QVERIFY(Postes_Enregistres(m_a->Base_Proprietaire()).isEmpty());
    }

    // A folder of an older version: the compiled-in password, one account with every right (also
    // for every host, without TLS), the triggers made by that account, listening on the network.
    // Its first start moves it to the owner and everyday accounts, its data untouched; a station
    // of the old form is told what to do.
    void un_ancien_dossier_passe_aux_nouveaux_comptes()
    {
        const QString dossier = nouveauDossier(m_racine, QStringLiteral("ancien"));
        IniFile ini(dossier, Fichiers_Ini::Parametre_Gros);
        ini.removeKey(QStringLiteral("Base"), QStringLiteral("Password"));
        Parametres_Globaux p;
        Lire_Parametres_Demarrage(p, dossier);
        QCOMPARE(p.Base.Password, Mot_De_Passe_Historique);
        QString erreur;
        {
            // Made as the older program made it.
            Serveur_Local serveur(dossier, p.Base);
            QVERIFY2(serveur.Demarrer(&erreur), qPrintable(erreur));
            QVERIFY2(Ouvrir_Connexion_Proprietaire(QStringLiteral("ancien_proprietaire"), dossier, &erreur), qPrintable(erreur));
            for (const QString &hote : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("%")}) {
                const QString qui = QStringLiteral("'%1'@'%2'").arg(p.Base.User, hote);
                QSqlDatabase proprietaire = QSqlDatabase::database(QStringLiteral("ancien_proprietaire"), false);
                QVERIFY(QSqlQuery(proprietaire).exec(QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY '%2'")
                                                         .arg(qui, Mot_De_Passe_Historique)));
                QVERIFY(QSqlQuery(proprietaire).exec(QStringLiteral("GRANT ALL PRIVILEGES ON Korvane_Gros.* TO ") + qui));
                QVERIFY(QSqlQuery(proprietaire).exec(QStringLiteral("GRANT PROCESS ON *.* TO ") + qui));
            }
            QSqlDatabase::database(QStringLiteral("ancien_proprietaire"), false).close();
            QSqlDatabase::removeDatabase(QStringLiteral("ancien_proprietaire"));
            QVERIFY2(Ouvrir_Connexion(QStringLiteral("ancien"), p, dossier, &erreur), qPrintable(erreur));
            {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("ancien"), false);
            QVERIFY2(Installer_Mouvements_Dette(db, &erreur) && Installer_Changements_Journal(db, &erreur),
                     qPrintable(erreur));
            Comptes_Clients comptes(db);
            const int client = comptes.Creer_Client(QStringLiteral("ANCIEN"), 0, &erreur);
            QVERIFY(client > 0 && comptes.Ajouter_Numero(client, Numero, &erreur));
            QVERIFY2(transferer(db, 400, &erreur) > 0, qPrintable(erreur));
            db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("ancien"));
            QVERIFY(serveur.Arreter());
        }
        ini.writeString(QStringLiteral("Base"), QStringLiteral("Adresse_Ecoute"), QStringLiteral("0.0.0.0"));

        auto c = demarrer(dossier, QStringLiteral("ancien_c"));
        QVERIFY2(c->Erreur_Serveur().isEmpty(), qPrintable(c->Erreur_Serveur()));
        QVERIFY2(c->Erreur_Comptes().isEmpty(), qPrintable(c->Erreur_Comptes()));
        QVERIFY(Tls_Pret(dossier)); // listening beyond the machine: TLS from this start on
        {
        QSqlDatabase proprietaire = c->Base_Proprietaire(&erreur);
        QVERIFY2(proprietaire.isValid(), qPrintable(erreur));
        // No right beyond the everyday ones, no account for every host, triggers of the owner.
        QCOMPARE(Valeur_SQL(proprietaire, QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMA_PRIVILEGES "
                                                         "WHERE GRANTEE LIKE ?"),
                            {QStringLiteral("'%1'@%").arg(p.Base.User)})
                     .toInt(),
                 0);
        QCOMPARE(Valeur_SQL(proprietaire, QStringLiteral("SELECT COUNT(*) FROM information_schema.USER_PRIVILEGES "
                                                         "WHERE GRANTEE LIKE ? AND PRIVILEGE_TYPE<>'USAGE'"),
                            {QStringLiteral("'%1'@%").arg(p.Base.User)})
                     .toInt(),
                 0);
        QCOMPARE(Valeur_SQL(proprietaire, QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User=? AND Host='%'"),
                            {p.Base.User})
                     .toInt(),
                 0);
        QVERIFY(Declencheurs_A_Reprendre(proprietaire).isEmpty());
        QCOMPARE(Valeur_SQL(proprietaire, QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                                                         "TRIGGER_SCHEMA='Korvane_Gros'"))
                     .toInt(),
                 11);
        }

        // Its data untouched, and the everyday account (same password) still moves debts, each
        // recorded by the owner's trigger.
        QVERIFY2(c->Connecter(&erreur), qPrintable(erreur));
        QCOMPARE(dette(c->Base()), 400.0);
        QVERIFY2(transferer(c->Base(), 100, &erreur) > 0, qPrintable(erreur));
        QCOMPARE(dette(c->Base()), 500.0);
        QCOMPARE(sommeMouvements(c->Base()), 500.0);
        QVERIFY(!QSqlQuery(c->Base()).exec(QStringLiteral("DELETE FROM mouvement_dette_table")));

        // A station of the old form: the address, the shared password, no authority.
        Parametres_Globaux ancienPoste = p;
        ancienPoste.Le_Poste_Est_Serveur = false;
        ancienPoste.Server_Adress = QStringLiteral("127.0.0.1");
        QVERIFY(!ouvrir(QStringLiteral("ancien_poste"), ancienPoste, &erreur).isValid());
        QCOMPARE(erreur, Message_Poste_A_Rejoindre(QStringLiteral("127.0.0.1:%1").arg(p.Base.Port)));
        QSqlDatabase::removeDatabase(QStringLiteral("ancien_poste"));

        // A second start finds nothing more to change.
        QCOMPARE(c->Arreter_Serveur_Local(), QString());
        c.reset();
        c = demarrer(dossier, QStringLiteral("ancien_c"));
        QVERIFY2(c->Erreur_Comptes().isEmpty(), qPrintable(c->Erreur_Comptes()));
        QVERIFY2(c->Connecter(&erreur), qPrintable(erreur));
        QCOMPARE(dette(c->Base()), 500.0);
        QCOMPARE(c->Arreter_Serveur_Local(), QString());
    }
};

QTEST_MAIN(Tst_App_Postes_Magasin)
#include "tst_app_postes_magasin.moc"
