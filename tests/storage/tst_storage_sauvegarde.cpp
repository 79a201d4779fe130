// Backups on a real MariaDB: a dump loaded into a fresh server gives the same rows, debts,
// ledger and guards; a restore sets the current database aside and puts it back when the file
// does not load; the daily copies are kept to 14, owner-only, copied to a second folder.
#include "accounts/comptes_clients.h"
#include "app/comptes_magasin.h"
#include "app/sauvegarde_boutique.h"
#include "journal/changements_journal.h"
#include "storage/mouvement_dette.h"
#include "storage/sauvegarde.h"
#include "storage/comptes_base.h"
#include "storage/serveur_local.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

Acces_Base accesTest()
{
    const Parametres_Globaux p = Serveur_Test::Parametres();
    Acces_Base a;
    a.Socket = Serveur_Local::Chemin_Socket(Serveur_Test::Dossier_Programme());
    a.Utilisateur = p.Base.User;
    a.Mot_De_Passe = p.Base.Password;
    return a;
}

// Every row of the tables that hold money and people, and the triggers, as text.
QStringList contenu(QSqlDatabase db)
{
    QStringList r;
    for (const char *t : {"client_table", "client_numero_table", "depanneur_table", "versement_table",
                          "mouvement_dette_table", "transfert_table", "user_table", "version_schema"}) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(t))))
            return {QStringLiteral("illisible: ") + QLatin1String(t)};
        while (q.next()) {
            QStringList l{QLatin1String(t)};
            for (int i = 0; i < q.record().count(); ++i)
                l << q.value(i).toString();
            r << l.join(QLatin1Char('|'));
        }
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_STATEMENT FROM information_schema.TRIGGERS "
                          "WHERE TRIGGER_SCHEMA='korvane_gros' ORDER BY 1"));
    while (q.next())
        r << QStringLiteral("trigger|%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return r;
}

void remplir(QSqlDatabase db)
{
    QString erreur;
    QVERIFY2(Installer_Changements_Journal(db, &erreur), qPrintable(erreur));
    QVERIFY2(Installer_Mouvements_Dette(db, &erreur), qPrintable(erreur));
    Comptes_Clients comptes(db);
    const int ali = comptes.Creer_Client(QStringLiteral("ALI L'ÉPICIER"), 1500.25, &erreur);
    QVERIFY2(ali > 0, qPrintable(erreur));
    QVERIFY(comptes.Ajouter_Versement(ali, 500, QDate(2026, 12, 1), 1, &erreur) > 0);
    QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO client_numero_table (Client_ID, Numero_Tel) VALUES (?, '0661000001')"), {ali}));
    QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO transfert_table (Mode_ID, Correspondant_Num, Montant_Transfert, "
                                            "Status, Date, Heure, DateHeure) VALUES (1, '0661000001', 1000, 2, "
                                            "'2026-12-13', '10:00:00', '13/12/2026 10:00:00:1')")));
    QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO user_table (UserName, PassWord) VALUES ('CHEF', "
                                            "'$argon2id$v=19$m=65536,t=2,p=1$c2VsIGRlIG1lcg$empreinte')")));
    QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO depanneur_table (Nom, Credit) VALUES ('KIOSQUE', 300)")));
}

} // namespace

class TestStorageSauvegarde : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dossier;

private Q_SLOTS:
    void init() { Serveur_Test::Reinitialiser(); }

    // The copy loaded into a new server of a new data folder (a new machine): the same rows,
    // debts, ledger and triggers, and the ledger still refuses to be rewritten.
    void copie_vers_un_nouveau_serveur()
    {
        QSqlDatabase db = Serveur_Test::Base();
        remplir(db);
        const QStringList attendu = contenu(db);
        QVERIFY(attendu.size() > 10);

        const QString dossier = m_dossier.filePath(QStringLiteral("sauvegardes"));
        const QDateTime instant(QDate(2026, 12, 13), QTime(21, 30, 5));
        const Resultat_Sauvegarde s = Sauvegarde::Sauvegarder(accesTest(), dossier, QString(), instant);
        QVERIFY2(s.Reussie, qPrintable(s.Message));
        QCOMPARE(QFileInfo(s.Fichier).fileName(), QStringLiteral("Korvane_Gros_2026-12-13_21-30-05.sql.gz"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(s.Fichier).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600); // it holds the password digests
        QCOMPARE(Sauvegarde::Derniere(dossier), instant);

        // A new machine: a new data folder, its own server, the program's account.
        QTemporaryDir neuf;
        Parametres_Base base = Serveur_Test::Parametres().Base;
        base.Port = Serveur_Test::Port_Libre();
        Serveur_Local serveur(neuf.path(), base);
        serveur.Definir_Options_Supplementaires(Serveur_Test::Options_Rapides());
        serveur.Definir_Lie_Au_Processus(true);
        QString erreur;
        QVERIFY2(serveur.Demarrer(&erreur), qPrintable(erreur));
        // A new folder's everyday account may not make tables: its owner loads the backup.
        Acces_Base acces;
        acces.Socket = serveur.Socket();
        acces.Utilisateur = Compte_Proprietaire();
        const Resultat_Sauvegarde c = Sauvegarde::Charger(acces, s.Fichier);
        QVERIFY2(c.Reussie, qPrintable(c.Message));

        Parametres_Globaux p = Serveur_Test::Parametres();
        p.Base = base;
        {
            // The everyday account of the new station, and its owner, who alone sees and makes triggers.
            const auto ouvrir = [&serveur](const QString &nom, const QString &compte, const QString &motDePasse) {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nom);
                c.setHostName(QStringLiteral("localhost"));
                c.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + serveur.Socket());
                c.setDatabaseName(QStringLiteral("Korvane_Gros"));
                c.setUserName(compte);
                c.setPassword(motDePasse);
                return c;
            };
            QSqlDatabase autre = ouvrir(QStringLiteral("nouveau_poste"), base.User, base.Password);
            QSqlDatabase proprietaire = ouvrir(QStringLiteral("nouveau_proprietaire"), Compte_Proprietaire(), QString());
            QVERIFY(autre.open());
            QVERIFY(proprietaire.open());
            QCOMPARE(contenu(proprietaire), attendu);
            // The triggers came with the old server's owner as definer: this one's owner makes
            // them again, as the program does after a restore and at each start.
            QVERIFY2(Mettre_Base_En_Ordre(proprietaire, base, &erreur), qPrintable(erreur));
            QVERIFY(!Executer_SQL(autre, QStringLiteral("DELETE FROM mouvement_dette_table")));
            // A debt changed there is a movement there.
            QVERIFY(Executer_SQL(autre, QStringLiteral("UPDATE client_table SET Credit=Credit+1")));
            QCOMPARE(Valeur_SQL(autre, QStringLiteral("SELECT COUNT(*) FROM mouvement_dette_table")).toInt(),
                     Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM mouvement_dette_table")).toInt() + 1);
            QVERIFY(Verifier_Base_Restauree(proprietaire).isEmpty());
            // The check names a guard gone and a debt moved without its movement.
            QVERIFY(Executer_SQL(proprietaire, QStringLiteral("DROP TRIGGER client_dette_modification")));
            QVERIFY(Executer_SQL(proprietaire, QStringLiteral("UPDATE client_table SET Credit=Credit+10")));
            const QStringList problemes = Verifier_Base_Restauree(proprietaire);
            QCOMPARE(problemes.size(), 2);
            QVERIFY2(problemes.join(QLatin1Char('\n')).contains(QStringLiteral("client_dette_modification")), qPrintable(problemes.join(QLatin1Char('\n'))));
            QVERIFY2(problemes.join(QLatin1Char('\n')).contains(QStringLiteral("ALI L'ÉPICIER")), qPrintable(problemes.join(QLatin1Char('\n'))));
            autre.close();
            proprietaire.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("nouveau_proprietaire"));
        QSqlDatabase::removeDatabase(QStringLiteral("nouveau_poste"));
        QVERIFY(serveur.Arreter());
    }

    // A restore over the shop's own server: what was added after the copy is gone, and kept
    // in the copy set aside; a file that is no dump changes nothing.
    void restauration_et_mise_de_cote()
    {
        QSqlDatabase db = Serveur_Test::Base();
        remplir(db);
        const QStringList attendu = contenu(db);
        const QString dossier = m_dossier.filePath(QStringLiteral("restauration"));
        const Resultat_Sauvegarde s =
            Sauvegarde::Sauvegarder(accesTest(), dossier, QString(), QDateTime(QDate(2026, 12, 12), QTime(8, 0)));
        QVERIFY2(s.Reussie, qPrintable(s.Message));

        QVERIFY(Comptes_Clients(db).Creer_Client(QStringLiteral("APRES"), 75, nullptr) > 0);
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE TABLE table_en_trop (n int)")));
        const QStringList apres = contenu(db);

        QList<int> progression;
        QString cote;
        const Resultat_Sauvegarde r = Sauvegarde::Restaurer(accesTest(), s.Fichier, dossier,
                                                            QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
                                                            [&](int p) { progression << p; }, &cote);
        QVERIFY2(r.Reussie, qPrintable(r.Message));
        QCOMPARE(contenu(db), attendu);
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                               "table_schema='korvane_gros' AND table_name='table_en_trop'")).toInt(), 0);
        QVERIFY(!progression.isEmpty());
        QCOMPARE(progression.last(), 100);
        QVERIFY(std::is_sorted(progression.begin(), progression.end()));
        // The set-aside copy is not one of the daily ones, and holds the database as it was.
        QCOMPARE(Sauvegarde::Lister(dossier).size(), 1);
        QVERIFY(Sauvegarde::Charger(accesTest(), cote).Reussie);
        QStringList avecApres = contenu(db);
        QCOMPARE(avecApres, apres);

        // Not a dump: refused before anything is dropped.
        const QString faux = m_dossier.filePath(QStringLiteral("faux.sql.gz"));
        QFile f(faux);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("DROP TABLE client_table;\n");
        f.close();
        const Resultat_Sauvegarde refus = Sauvegarde::Restaurer(accesTest(), faux, dossier,
                                                                QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        QVERIFY(!refus.Reussie);
        QVERIFY2(refus.Message.contains(QStringLiteral("n'est pas une sauvegarde")), qPrintable(refus.Message));
        QCOMPARE(contenu(db), apres);
    }

    // The last 14 daily copies stay, here and in the second folder; the date shown to
    // administrators, and the warning past two days.
    void rotation_et_second_dossier()
    {
        const QString dossier = m_dossier.filePath(QStringLiteral("rotation"));
        const QString second = m_dossier.filePath(QStringLiteral("cle usb"));
        QDir().mkpath(dossier);
        const QDate jour(2026, 11, 20);
        for (int i = 0; i < 16; ++i) {
            QFile f(QDir(dossier).filePath(QStringLiteral("Korvane_Gros_%1_08-00-00.sql.gz")
                                               .arg(jour.addDays(i).toString(QStringLiteral("yyyy-MM-dd")))));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(Sauvegarde::Due(dossier, jour.addDays(16)));
        QVERIFY(!Sauvegarde::Due(dossier, jour.addDays(15)));
        const QDateTime instant(jour.addDays(16), QTime(7, 45));
        const Resultat_Sauvegarde s = Sauvegarde::Sauvegarder(accesTest(), dossier, second, instant);
        QVERIFY2(s.Reussie, qPrintable(s.Message));
        QVERIFY2(s.Avertissement.isEmpty(), qPrintable(s.Avertissement));
        const QFileInfoList l = Sauvegarde::Lister(dossier);
        QCOMPARE(l.size(), 14);
        QCOMPARE(l.first().fileName(), QFileInfo(s.Fichier).fileName());
        QCOMPARE(l.last().fileName(), QStringLiteral("Korvane_Gros_2026-11-23_08-00-00.sql.gz"));
        QVERIFY(QFile::exists(QDir(second).filePath(QFileInfo(s.Fichier).fileName())));

        bool alerte = true;
        QVERIFY(Sauvegarde::Etat(dossier, instant.addDays(2), &alerte).contains(QStringLiteral("06/12/2026 à 07:45")));
        QVERIFY(!alerte);
        QVERIFY(Sauvegarde::Etat(dossier, instant.addDays(3), &alerte).contains(QStringLiteral("il y a 3 jours")));
        QVERIFY(alerte);
        Sauvegarde::Etat(m_dossier.filePath(QStringLiteral("vide")), instant, &alerte);
        QVERIFY(alerte);

        // A second folder that cannot be written: the copy is made, the user is told.
        const QString fichierBloquant = m_dossier.filePath(QStringLiteral("bloque"));
        QFile b(fichierBloquant);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        const Resultat_Sauvegarde s2 =
            Sauvegarde::Sauvegarder(accesTest(), dossier, fichierBloquant + QStringLiteral("/sous"), instant.addDays(1));
        QVERIFY(s2.Reussie);
        QVERIFY2(s2.Avertissement.contains(QStringLiteral("second dossier")), qPrintable(s2.Avertissement));
    }
};

QTEST_GUILESS_MAIN(TestStorageSauvegarde)
#include "tst_storage_sauvegarde.moc"
