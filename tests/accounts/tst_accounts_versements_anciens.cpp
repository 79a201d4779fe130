// The upgrade that adds the payment kind to an old payments table: each old payment filed from
// the table its holder belongs to, those that cannot be told apart left for an administrator and
// shown in no account window until he decides.

#include "accounts/comptes_clients.h"
#include "accounts/depanneur_comptes.h"
#include "accounts/versements_a_classer.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "app/version_schema.h"
#include "storage/sql.h"
#include "support/serveur_test.h"

#include <QTest>

class TestVersementsAnciens : public QObject
{
    Q_OBJECT

    QSqlDatabase db() { return Serveur_Test::Base(); }
    int genre(int versementId)
    {
        return Valeur_SQL(db(), "SELECT Versement_Depanneur FROM versement_table WHERE Versement_ID=?", {versementId})
            .toInt();
    }

private Q_SLOTS:
    void init() { Serveur_Test::Reinitialiser(); }

    void oldPaymentsClassified()
    {
        const QStringList preparation = {
            "ALTER TABLE versement_table DROP COLUMN Versement_Depanneur",
            "INSERT INTO client_table (Client_ID, Nom, Credit) VALUES (1, 'ALI', 100), (2, 'OMAR', 0)",
            "INSERT INTO depanneur_table (Depanneur_ID, Nom, Credit) VALUES (2, 'KIOSQUE', 0), (3, 'TABAC', 50)",
            "INSERT INTO versement_table (Versement_ID, Client_ID, Date, Montant) VALUES "
            "(10, 1, '2023-01-02', 500), (11, 3, '2023-01-03', 700), (12, 2, '2023-01-04', 300), "
            "(13, 9, '2023-01-05', 40)",
        };
        for (const QString &sql : preparation) {
            QString erreur;
            QVERIFY2(Executer_SQL(db(), sql, {}, &erreur), qPrintable(erreur));
        }
        QVERIFY(Executer_SQL(db(), "UPDATE version_schema SET Version=7"));
        Effectuer_Mises_A_Jour(db(), Serveur_Test::Dossier_Programme());

        QCOMPARE(genre(10), 0);                  // a client's id only
        QCOMPARE(genre(11), 1);                  // a sub-reseller's id only
        QCOMPARE(genre(12), Versement_A_Classer); // both bear id 2
        QCOMPARE(genre(13), Versement_A_Classer); // nobody bears id 9
        // Neither window shows an undecided payment, so neither can move a debt with it.
        QCOMPARE(Comptes_Clients(db()).Lire_Versements(2).size(), 0);
        QCOMPARE(Comptes_Depanneurs(db()).Lire_Versements(2).size(), 0);
        QCOMPARE(Comptes_Depanneurs(db()).Lire_Versements(3).size(), 1);

        const QVector<Versement_Ambigu> a = Lire_Versements_A_Classer(db());
        QCOMPARE(a.size(), 2);
        QCOMPARE(a.at(0).Versement_ID, 12);
        QCOMPARE(a.at(0).Client, QString("OMAR"));
        QCOMPARE(a.at(0).Depanneur, QString("KIOSQUE"));
        QCOMPARE(a.at(0).Montant, 300.0);
        QCOMPARE(a.at(1).Client, QString());

        // The administrator files it; the debts stay as the old program left them.
        QVERIFY(Classer_Versement(db(), 12, true));
        QCOMPARE(Comptes_Depanneurs(db()).Lire_Versements(2).size(), 1);
        QCOMPARE(Lire_Versements_A_Classer(db()).size(), 1);
        QCOMPARE(Valeur_SQL(db(), "SELECT Credit FROM depanneur_table WHERE Depanneur_ID=2").toDouble(), 0.0);

        // A later run (a current table) classifies nothing again.
        QVERIFY(Executer_SQL(db(), "UPDATE version_schema SET Version=7"));
        Effectuer_Mises_A_Jour(db(), Serveur_Test::Dossier_Programme());
        QCOMPARE(genre(12), 1);
        QCOMPARE(genre(13), Versement_A_Classer);
        QCOMPARE(genre(10), 0);
    }
};

QTEST_MAIN(TestVersementsAnciens)
#include "tst_accounts_versements_anciens.moc"
