// The first start's assistant on the simulator's telephones, reached through stable links as
// udev makes them: it finds each telephone and its SIM, assigns each operator the port that
// holds its SIM, and writes the ports (stable names), the shop's name and address and the
// backup copy folder; a SIM in the wrong telephone is said before anything is written. The
// settings' "Téléphones" page lists the same ports and tests them.
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "settings/ui/assistant_demarrage_form.h"
#include "settings/ui/page_telephones.h"
#include "settings/ui/table_telephones.h"
#include "storage/reglages_informations.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestAssistant : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Simulateur> m_sim;
    QHash<QString, QString> m_par_path; // simulated device -> its by-path link

    QString dossier() const { return m_dir->filePath(QStringLiteral("programme")); }

private Q_SLOTS:
    void init()
    {
        Serveur_Test::Reinitialiser();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(dossier()));
        m_sim = std::make_unique<Simulateur>(m_dir->filePath(QStringLiteral("sim")),
                                             QStringList{QStringLiteral("--appareils"), QStringLiteral("djezzy,ooredoo,mobilis")});
        QVERIFY(m_sim->Demarrer());
        // Three USB telephones as udev shows them; the kernel's numbering does not matter.
        const QString racine = m_dir->filePath(QStringLiteral("serial"));
        QVERIFY(QDir().mkpath(racine + QStringLiteral("/by-path")) && QDir().mkpath(racine + QStringLiteral("/by-id")));
        int prise = 1;
        for (const QString &a : {QStringLiteral("mobilis"), QStringLiteral("djezzy"), QStringLiteral("ooredoo")}) {
            const QString lien = racine + QStringLiteral("/by-path/pci-0000:00:14.0-usb-0:%1:1.0-port0").arg(prise++);
            QVERIFY(QFile::link(m_sim->Lien(a), lien));
            QVERIFY(QFile::link(m_sim->Lien(a), racine + QStringLiteral("/by-id/usb-Simulateur_%1-if00-port0").arg(a)));
            m_par_path.insert(a, lien);
        }
        IniFile(dossier(), Fichiers_Ini::Structure_Gros).writeString(QStringLiteral("Ports"), QStringLiteral("Racine_Serie"), racine);
    }
    void cleanup()
    {
        m_sim.reset();
        m_dir.reset();
    }

    // One click: each operator gets the port holding its SIM, under its stable name.
    void affectationParSim()
    {
        TAssistant_Demarrage_Form a(dossier(), Serveur_Test::Base());
        a.Chercher();
        for (Operateur op : Tous_Les_Operateurs) {
            const int com = a.Choix_Port[op]->currentData().toInt();
            QVERIFY2(com > 0, qPrintable(Nom_Operateur(op)));
            bool trouve = false;
            for (const Telephone_Trouve &t : a.Telephones())
                if (t.Port.Com == com) {
                    trouve = true;
                    QCOMPARE(t.Port.Peripherique, m_par_path.value(Nom_Operateur(op).toLower()));
                    QVERIFY(t.Sonde.Repond_AT);
                    QCOMPARE(t.Sonde.Reseau.Operateur_Sim, op);
                }
            QVERIFY(trouve);
        }
        // The table shows the stable name, the model and the SIM of each telephone.
        const Table_Telephones *table = a.Table;
        QStringList lignes;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cellules;
            for (int c = 0; c < table->columnCount(); ++c)
                cellules << table->item(r, c)->text();
            lignes << cellules.join(QLatin1Char('|'));
        }
        const QString nom_djezzy = QStringLiteral("by-path/") + QFileInfo(m_par_path.value(QStringLiteral("djezzy"))).fileName();
        QVERIFY2(lignes.filter(nom_djezzy).join(QString()).contains(
                     QStringLiteral("Simulateur djezzy|oui|Djezzy (603-02)|Djezzy")),
                 qPrintable(lignes.join(QLatin1Char('\n'))));

        a.Raison_Sociale_Edit->clear();
        a.Adresse_Edit->clear();
        QTest::keyClicks(a.Raison_Sociale_Edit, QStringLiteral("FLEXY CENTRE"));
        QTest::keyClicks(a.Adresse_Edit, QStringLiteral("12 rue Larbi Ben M'hidi, Oran"));
        a.Second_Dossier_Edit->setText(m_dir->filePath(QStringLiteral("cle_usb")));
        QTest::mouseClick(a.Terminer_Button, Qt::LeftButton);
        QCOMPARE(a.result(), int(QDialog::Accepted));

        const IniFile structure(dossier(), Fichiers_Ini::Structure_Gros);
        for (Operateur op : Tous_Les_Operateurs) {
            const int com = structure.readInt(QStringLiteral("Parametres"), Nom_Operateur(op), 0);
            QCOMPARE(structure.readString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(com)),
                     m_par_path.value(Nom_Operateur(op).toLower()));
        }
        QCOMPARE(structure.readInt(QStringLiteral("Parametres"), QStringLiteral("PF"), 1), 0);
        Informations_Personnelles info;
        QVERIFY(Lire_Informations(Serveur_Test::Base(), &info));
        QCOMPARE(info.Raison_Sociale, QStringLiteral("FLEXY CENTRE"));
        QCOMPARE(info.Adresse, QStringLiteral("12 rue Larbi Ben M'hidi, Oran"));
        QCOMPARE(IniFile(dossier(), Fichiers_Ini::Parametre_Gros).readString(QStringLiteral("Sauvegarde"),
                                                                           QStringLiteral("Second_Dossier")),
                 m_dir->filePath(QStringLiteral("cle_usb")));
    }

    // SIMs in the wrong telephones: no port holds Djezzy's, the owner's choice of one that holds
    // another operator's SIM is said; "Plus tard" writes nothing.
    void simsEchangees()
    {
        QVERIFY(m_sim->Commander(QStringLiteral("djezzy.sim=ooredoo")));
        QVERIFY(m_sim->Commander(QStringLiteral("ooredoo.sim=autre")));
        TAssistant_Demarrage_Form a(dossier(), Serveur_Test::Base());
        a.Chercher();
        QCOMPARE(a.Choix_Port[Djezzy]->currentData().toInt(), 0);
        QVERIFY(a.Choix_Port[Ooredoo]->currentData().toInt() > 0);
        QVERIFY(a.Choix_Port[Mobilis]->currentData().toInt() > 0);
        int com_djezzy = 0;
        for (const Telephone_Trouve &t : a.Telephones())
            if (t.Port.Peripherique == m_par_path.value(QStringLiteral("djezzy")))
                com_djezzy = t.Port.Com;
        a.Choix_Port[Djezzy]->setCurrentIndex(a.Choix_Port[Djezzy]->findData(com_djezzy));
        Q_EMIT a.Choix_Port[Djezzy]->activated(a.Choix_Port[Djezzy]->currentIndex());
        QVERIFY2(a.Resume_Label->text().contains(QStringLiteral("Djezzy: attention, COM%1 contient Ooredoo (603-03)")
                                                     .arg(com_djezzy)),
                 qPrintable(a.Resume_Label->text()));
        QTest::mouseClick(a.Plus_Tard_Button, Qt::LeftButton);
        QVERIFY(!IniFile(dossier(), Fichiers_Ini::Structure_Gros).hasKey(QStringLiteral("Parametres"), QStringLiteral("Djezzy")));
    }

    // The settings' page lists the stable names untested, then "Tester" asks each port; a
    // port the program uses for a transfer at work is not touched.
    void pageTelephones()
    {
        Page_Telephones page(dossier(), Serveur_Test::Base());
        page.Definir_Liberation([this](const QString &peripherique) {
            return peripherique == m_par_path.value(QStringLiteral("ooredoo")) ? QStringLiteral("utilisé par Ooredoo")
                                                                               : QString();
        });
        page.Charger(Par_Operateur<int>());
        // The machine's own serial ports are listed too.
        const auto simules = [this](const QList<Telephone_Trouve> &liste) {
            QList<Telephone_Trouve> l;
            for (const Telephone_Trouve &t : liste)
                if (m_par_path.values().contains(t.Port.Peripherique))
                    l << t;
            return l;
        };
        QCOMPARE(simules(page.Telephones()).size(), 3);
        for (const Telephone_Trouve &t : page.Telephones())
            QVERIFY(!t.Teste);
        QTest::mouseClick(page.Tester_Button, Qt::LeftButton);
        const QList<Telephone_Trouve> testes = simules(page.Telephones());
        QCOMPARE(testes.size(), 3);
        for (const Telephone_Trouve &t : testes) {
            if (t.Port.Peripherique == m_par_path.value(QStringLiteral("ooredoo"))) {
                QVERIFY(!t.Teste);
                QCOMPARE(Texte_Repond_AT(t), QStringLiteral("utilisé par Ooredoo"));
            } else {
                QVERIFY(t.Teste && t.Sonde.Repond_AT);
            }
        }
        QCOMPARE(m_sim->Commandes(QStringLiteral("ooredoo")), QStringList());
    }
};

QTEST_MAIN(TestAssistant)
#include "tst_settings_assistant.moc"
