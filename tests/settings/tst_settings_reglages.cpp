// The settings without the window: the port list, the fee table editor and its all-or-nothing
// save, the particulars, and the confirmation against a real database, and with the real engine
// over the device simulator (PIN and port changes reaching the devices).

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/parametres.h"
#include "settings/reglages.h"
#include "settings/reglages_ports.h"
#include "modem/ports_com.h"
#include "settings/reglages_supplements.h"
#include "settings/telephones_boutique.h"
#include "engine/copie_journal.h"
#include "engine/execution.h"
#include "journal/transfert.h"
#include "storage/sql.h"
#include "support/demande_transfert.h"
#include "support/serveur_test.h"
#include "support/simulateur_processus.h"
#include "support/simulateur_pty.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records every interface callback per operator so a test can check afterwards what the engine or
// the confirmation displayed. The plain maps keep only the last value for each operator, so any
// check on order uses historique instead.
struct Enregistreur : Interface_Utilisateur
{
    QMap<int, QString> credit, bonus, attente;
    QMap<int, QStringList> historique; // every balance and waiting text, in order
    // Tests read these maps with value(op, default), so an operator that was never reported gives
    // the default, for example -1 for signal.
    QMap<int, int> signal;
    QMap<int, bool> alerte;
    // Collects error texts in the order they arrive; an empty list after a confirmation means no
    // error was shown.
    QStringList erreurs;
    void Afficher_Erreur(const QString &t) override { erreurs << t; }
    void Afficher_Credit(Operateur op, const QString &t) override
    {
        credit[op] = t;
        historique[op] << QStringLiteral("credit:") + t;
    }
    void Afficher_Bonus(Operateur op, const QString &t) override { bonus[op] = t; }
    void Afficher_Attente(Operateur op, const QString &t) override
    {
        attente[op] = t;
        historique[op] << QStringLiteral("attente:") + t;
    }
    void Afficher_Signal(Operateur op, int v) override { signal[op] = v; }
    void Definir_Alerte_Credit(Operateur op, bool bas) override { alerte[op] = bas; }
};

// Flattens proposed ports into one line, for example "COM3=/dev/ttyUSB0* COM0". It gives the
// number through Texte_Port, adds "=device" only when a device is set and "*" when the mapping is
// new. A whole list, including its order, then compares as a single string.
QString liste_texte(const QList<Port_Propose> &liste)
{
    QStringList s;
    for (const Port_Propose &p : liste)
        s << Texte_Port(p.Com) + (p.Peripherique.isEmpty() ? QString() : QStringLiteral("=") + p.Peripherique)
                + (p.Nouvelle_Correspondance ? QStringLiteral("*") : QString());
    return s.join(QLatin1Char(' '));
}

// Reads the fee table straight from the database, ordered by start amount, as {from, to, fee}
// triples, so the checks do not rely on the model that wrote it.
QVector<Modele_Supplements::Ligne> lignes_base()
{
    QVector<Modele_Supplements::Ligne> l;
    QSqlQuery q = Executer_Requete(Serveur_Test::Base(),
                                   QStringLiteral("SELECT Montant_Du, Montant_Au, Montant FROM supplement_table ORDER BY Montant_Du"));
    while (q.next())
        l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return l;
}

// A full set of settings used by several tests. Each brace triple is PIN, port and credit
// threshold, as enregistrerEtRelire reads them back. Every port stays 0, so no operator gets a
// device. The threshold 2500.5 checks that a non-integer survives the round trip through the ini
// file.
Valeurs_Reglages valeurs_type()
{
    Valeurs_Reglages v;
    v.Mobilis_ = {QStringLiteral("12345"), 0, 1500};
    v.Djezzy_ = {QStringLiteral("54321"), 0, 2500.5};
    v.Ooredoo_ = {QStringLiteral("9876"), 0, 0};
    v.Com_Djezzy_Activation = 9;
    v.Seil_Alerte = 7000;
    v.Seil_MAX = 50000;
    v.Seil_MIN = 50;
    v.Montant_Defaut = 200;
    v.Jouer_Sons = false;
    v.Masquer_Les_Credits = true;
    v.Decon_Apr_Oper = true;
    v.Nbr_Minutes_Consultation_Credit = 5;
    return v;
}

} // namespace

// Registers Operateur with Qt's meta-type system so it can be carried in a QVariant.
Q_DECLARE_METATYPE(Operateur)

class TestReglages : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    // init gives each test a new temporary folder, so ini files written by one test never reach
    // the next.
    QString dossier() const { return m_dir->path(); }

private Q_SLOTS:
    void init()
    {
        // Replacing the unique_ptr deletes the previous QTemporaryDir, which removes its folder
        // and contents by default.
        m_dir = std::make_unique<QTemporaryDir>();
    }

    // The expected number is built from every digit in the text, so "C1OM2" gives 12. A text
    // without digits gives 0, and so does one whose digits overflow an int.
    void numeroPort_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("numero");
        QTest::newRow("COM3") << "COM3" << 3;
        QTest::newRow("COM0") << "COM0" << 0;
        QTest::newRow("seul prefixe") << "COM" << 0;
        QTest::newRow("chiffres epars") << "C1OM2" << 12;
        QTest::newRow("trop grand") << "COM99999999999" << 0;
        QTest::newRow("vide") << "" << 0;
    }
    void numeroPort()
    {
        QFETCH(QString, texte);
        QFETCH(int, numero);
        QCOMPARE(Numero_Port(texte), numero);
    }

    // The machine's ports shown as COM numbers through the [Ports] map; unmapped devices get
    // the smallest free number, marked new; "COM0" ends every list.
    void listePorts_data()
    {
        // Space-separated "COMn=device" entries; listePorts splits them on spaces and then at the
        // first '=' into [Ports] keys and values.
        QTest::addColumn<QString>("carte");   // [Ports] lines
        QTest::addColumn<QStringList>("machine"); // device, "u" prefix for USB
        QTest::addColumn<QString>("attendu");
        QTest::newRow("aucun port") << "" << QStringList{} << "COM0";
        QTest::newRow("serie sans carte")
            << "" << QStringList{"/dev/ttyS0", "/dev/ttyS1"} << "COM1=/dev/ttyS0 COM2=/dev/ttyS1 COM0";
        // The USB device already mapped to COM3 keeps that number and comes first, ahead of the
        // serial port.
        QTest::newRow("usb d'abord, carte")
            << "COM3=/dev/ttyUSB2" << QStringList{"u/dev/ttyUSB2", "/dev/ttyS0"}
            << "COM3=/dev/ttyUSB2 COM1=/dev/ttyS0 COM0";
        // COM1 is held by the map and COM2 by ttyS1, so the unmapped ttyUSB0 gets COM3, the
        // smallest free number, marked "*". It is still listed first because USB devices lead.
        QTest::newRow("usb sans numero prend le premier libre")
            << "COM1=/dev/ttyACM0" << QStringList{"u/dev/ttyUSB0", "u/dev/ttyACM0", "/dev/ttyS1"}
            << "COM3=/dev/ttyUSB0* COM1=/dev/ttyACM0 COM2=/dev/ttyS1 COM0";
        // ttyS0 would take COM1, but the map gives COM1 to ttyUSB0. So ttyS0 falls back to the
        // smallest free number, COM2, and is marked new.
        QTest::newRow("ttyS dont le numero est pris par la carte")
            << "COM1=/dev/ttyUSB0" << QStringList{"u/dev/ttyUSB0", "/dev/ttyS0"}
            << "COM1=/dev/ttyUSB0 COM2=/dev/ttyS0* COM0";
    }
    void listePorts()
    {
        QFETCH(QString, carte);
        QFETCH(QStringList, machine);
        QFETCH(QString, attendu);
        IniFile ini(dossier(), Fichiers_Ini::Structure_Gros);
        for (const QString &l : carte.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            ini.writeString(QStringLiteral("Ports"), l.section(QLatin1Char('='), 0, 0), l.section(QLatin1Char('='), 1));
        QList<Port_Machine> ports;
        // A leading 'u' marks a USB device and is stripped from the path; the third field is left
        // empty.
        for (const QString &m : machine)
            ports.append({m.startsWith(QLatin1Char('u')) ? m.mid(1) : m, m.startsWith(QLatin1Char('u')), QString()});
        QCOMPARE(liste_texte(Liste_Ports(dossier(), ports)), attendu);
    }

    // A mapped device the system does not list (a pseudo-terminal) is offered when it exists;
    // a new number's key is written only when it is chosen.
    void correspondances()
    {
        // Only the existence of the path counts here. An empty file is enough for COM5 to be
        // listed, while COM6, whose path is missing, is left out.
        const QString pty = m_dir->filePath(QStringLiteral("ooredoo"));
        QFile f(pty);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        IniFile ini(dossier(), Fichiers_Ini::Structure_Gros);
        ini.writeString(QStringLiteral("Ports"), QStringLiteral("COM5"), pty);
        ini.writeString(QStringLiteral("Ports"), QStringLiteral("COM6"), m_dir->filePath(QStringLiteral("absent")));
        // The one machine port is an unmapped USB device, so it gets COM1 marked new. COM5 follows
        // as a mapped port, and COM0 closes the list.
        const auto liste = Liste_Ports(dossier(), {{QStringLiteral("/dev/ttyUSB0"), true, QString()}});
        QCOMPARE(liste_texte(liste), QStringLiteral("COM1=/dev/ttyUSB0* COM5=%1 COM0").arg(pty));

        // COM1 is not among the chosen numbers 5 and 0, so its new mapping is not written. 0 is
        // the no-device choice.
        QVERIFY(Enregistrer_Correspondances(dossier(), liste, {5, 0}));
        QVERIFY(!ini.hasKey(QStringLiteral("Ports"), QStringLiteral("COM1")));
        QVERIFY(Enregistrer_Correspondances(dossier(), liste, {1}));
        QCOMPARE(ini.readString(QStringLiteral("Ports"), QStringLiteral("COM1")), QStringLiteral("/dev/ttyUSB0"));
    }

    // The ports under their stable names: udev's by-path links (the USB socket) come before
    // by-id (maker, model, serial), a link left by a gone device is ignored, a port without
    // any link keeps its kernel name. An old key with the kernel's name still finds its
    // device, and moves to the stable name when that number is chosen.
    void portsStables()
    {
        // Three pseudo-terminals from the test support. The first gets both a by-path and a by-id
        // link, the second only by-id, and the third no link at all.
        Pty_Test huawei, zte, seul;
        QVERIFY(huawei.Ouvert() && zte.Ouvert() && seul.Ouvert());
        // A private serial-link tree inside the temporary folder, passed to Ports_De_La_Machine in
        // place of the system one.
        const QString racine = m_dir->filePath(QStringLiteral("serial"));
        QVERIFY(QDir().mkpath(racine + QStringLiteral("/by-path")) && QDir().mkpath(racine + QStringLiteral("/by-id")));
        const QString chemin_huawei = racine + QStringLiteral("/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0");
        const QString id_huawei = racine + QStringLiteral("/by-id/usb-HUAWEI_Technology_HUAWEI_Mobile-if00-port0");
        const QString id_zte = racine + QStringLiteral("/by-id/usb-ZTE_Incorporated_ZTE_WCDMA_Technologies_MSM-if01-port0");
        QVERIFY(QFile::link(huawei.Chemin(), chemin_huawei));
        QVERIFY(QFile::link(huawei.Chemin(), id_huawei));
        QVERIFY(QFile::link(zte.Chemin(), id_zte));
        // A by-path link whose target does not exist, like one left behind by an unplugged device;
        // it must not produce a port.
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("parti")), racine + QStringLiteral("/by-path/pci-0000:00:14.0-usb-0:3:1.0-port0")));

        QList<Port_Machine> machine;
        // The scan may also list the machine's own ports, so only the three pseudo-terminals are
        // kept. The unlinked one is not found this way, which gives two, so it is appended by hand
        // further down.
        for (const Port_Machine &p : Ports_De_La_Machine(racine))
            if (p.Peripherique == huawei.Chemin() || p.Peripherique == zte.Chemin() || p.Peripherique == seul.Chemin())
                machine << p;
        QCOMPARE(machine.size(), 2);
        // Sorting by stable name fixes the order: a by-id path sorts before a by-path one because
        // "by-i" < "by-p".
        std::sort(machine.begin(), machine.end(),
                  [](const Port_Machine &a, const Port_Machine &b) { return a.Nom_Stable < b.Nom_Stable; });
        QCOMPARE(machine[0].Nom_Stable, id_zte);
        // The expected model is the by-id name without its "usb-" prefix and its interface and
        // port suffix, with underscores turned into spaces. The first pty takes its model from its
        // by-id link even though its stable name is the by-path one.
        QCOMPARE(machine[0].Modele, QStringLiteral("ZTE Incorporated ZTE WCDMA Technologies MSM"));
        QCOMPARE(machine[1].Nom_Stable, chemin_huawei);
        QCOMPARE(machine[1].Modele, QStringLiteral("HUAWEI Technology HUAWEI Mobile"));
        QVERIFY(machine[1].Usb);

        // COM3 was written with the kernel's name before stable names were kept.
        IniFile ini(dossier(), Fichiers_Ini::Structure_Gros);
        ini.writeString(QStringLiteral("Ports"), QStringLiteral("COM3"), huawei.Chemin());
        machine << Port_Machine{seul.Chemin(), false, QString()};
        const QList<Port_Propose> liste = Liste_Ports(dossier(), machine);
        // Looks up a proposal by kernel path. When none matches, it returns a default
        // Port_Propose, so the comparison that follows fails instead of crashing.
        const auto trouver = [&](const QString &noyau) {
            for (const Port_Propose &p : liste)
                if (p.Noyau == noyau)
                    return p;
            return Port_Propose();
        };
        // The old COM3 key is matched through the kernel name and keeps number 3. Its device now
        // shows the by-path name and is marked new, because the stored key differs from it.
        QCOMPARE(trouver(huawei.Chemin()).Com, 3);
        QCOMPARE(trouver(huawei.Chemin()).Peripherique, chemin_huawei);
        QVERIFY(trouver(huawei.Chemin()).Nouvelle_Correspondance);
        QCOMPARE(trouver(zte.Chemin()).Peripherique, id_zte);
        QCOMPARE(trouver(seul.Chemin()).Peripherique, seul.Chemin());
        // Until COM3 is confirmed the old key stays, and still opens the same device.
        QCOMPARE(Peripherique_Du_Com(dossier(), 3), huawei.Chemin());
        // The second pty's number is whatever Liste_Ports gave it, so the test reads it back
        // instead of assuming a value.
        const int com_zte = trouver(zte.Chemin()).Com;
        QVERIFY(Enregistrer_Correspondances(dossier(), liste, {3, com_zte}));
        QCOMPARE(Peripherique_Du_Com(dossier(), 3), chemin_huawei);
        QCOMPARE(Peripherique_Du_Com(dossier(), com_zte), id_zte);
        // Read again, the stable keys are kept as they are.
        for (const Port_Propose &p : Liste_Ports(dossier(), machine))
            if (p.Com == 3 || p.Com == com_zte)
                QVERIFY(!p.Nouvelle_Correspondance);
    }

    // Each operator is proposed the port holding its SIM: the present one first (a second
    // telephone with the same SIM keeps its other use), else the first found; a port that does
    // not answer AT, or holds a foreign SIM, is proposed to nobody.
    void affectationParSim_data()
    {
        QTest::addColumn<QString>("ports");    // COM:sim per port; sim m d o, x foreign, - silent
        QTest::addColumn<QString>("actuelle"); // Mobilis,Djezzy,Ooredoo
        QTest::addColumn<QString>("attendu");
        // One SIM per port maps straight across: Mobilis is on 3, Djezzy on 2 and Ooredoo on 4.
        QTest::newRow("one each") << "2:d 3:m 4:o" << "0,0,0" << "3,2,4";
        // Ports 2 and 5 both hold a Djezzy SIM and none is present, so Djezzy takes the first
        // found, 2. Port 5 goes to nobody, and Ooredoo, with no SIM found, gets 0.
        QTest::newRow("two djezzy sims, none assigned") << "2:d 5:d 3:m" << "0,0,0" << "3,2,0";
        // Djezzy's present port 5 still holds a Djezzy SIM, so it is kept over port 2.
        QTest::newRow("two djezzy sims, present one kept") << "2:d 5:d 3:m" << "3,5,0" << "3,5,0";
        // Djezzy's present port 2 now holds a Mobilis SIM, so Mobilis gets 2 and Djezzy moves to
        // port 5.
        QTest::newRow("present port now holds another sim") << "2:m 5:d" << "0,2,0" << "2,5,0";
        // Port 2 no longer answers, so Djezzy loses it and gets 0. Port 3's foreign network is
        // proposed to nobody.
        QTest::newRow("silent port and foreign sim") << "2:- 3:x 4:o" << "0,2,0" << "0,0,4";
    }
    void affectationParSim()
    {
        QFETCH(QString, ports);
        QFETCH(QString, actuelle);
        QFETCH(QString, attendu);
        QList<Telephone_Trouve> telephones;
        for (const QString &p : ports.split(QLatin1Char(' '))) {
            Telephone_Trouve t;
            t.Port.Com = p.section(QLatin1Char(':'), 0, 0).toInt();
            t.Teste = true;
            const QString sim = p.section(QLatin1Char(':'), 1);
            t.Sonde.Ouvert = true;
            // "-" means the port is open but silent, so no network is set for it.
            t.Sonde.Repond_AT = sim != QLatin1String("-");
            if (sim == QLatin1String("x")) {
                // A network code outside the three operators, used for the foreign-SIM row.
                t.Sonde.Reseau.Code = QStringLiteral("605-02");
            } else if (t.Sonde.Repond_AT) {
                const Operateur op = sim == QLatin1String("m") ? Mobilis : sim == QLatin1String("d") ? Djezzy : Ooredoo;
                // The network comes from an IMSI built by concatenation and passed through
                // Reseau_De_L_Imsi, so the mapping from IMSI to operator is exercised too.
                t.Sonde.Reseau = Reseau_De_L_Imsi(QStringLiteral("603") + (op == Mobilis ? "01" : op == Djezzy ? "02" : "03")
                                                  + QStringLiteral("0000000000"));
            }
            telephones << t;
        }
        // The ports currently configured for each operator, with 0 meaning none.
        Par_Operateur<int> present;
        const QStringList a = actuelle.split(QLatin1Char(','));
        present[Mobilis] = a[0].toInt();
        present[Djezzy] = a[1].toInt();
        present[Ooredoo] = a[2].toInt();
        const Par_Operateur<int> com = Affectation_Par_Sim(telephones, present);
        QCOMPARE(QStringLiteral("%1,%2,%3").arg(com[Mobilis]).arg(com[Djezzy]).arg(com[Ooredoo]), attendu);
    }

    void supplementsEditeur()
    {
        // A reset database holds a single fee row from 0 to 1000000 with fee 10. Column 1 of the
        // last row reads "L'infini", while other rows show their bound, such as "499".
        Serveur_Test::Reinitialiser();
        Modele_Supplements m;
        QVERIFY(m.Charger(Serveur_Test::Base()));
        QCOMPARE(m.Lignes(), (QVector<Modele_Supplements::Ligne>{{0, 1000000, 10}}));
        QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("L'infini"));
        // A single row cannot be removed, and an unchanged model is not marked modified.
        QVERIFY(!m.Peut_Supprimer());
        QVERIFY(!m.Modifie());
        // Only the fee column, 2, can be edited; the range columns follow from the splits.
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);

        QVERIFY(m.setData(m.index(0, 2), 25));
        QVERIFY(m.Modifie());
        // Adding 500 splits the last row: the old row now ends at 499 and keeps its fee of 25, and
        // the new row runs from 500 to 1000000 with a fee of 10.
        QVERIFY(m.Ajouter(500));
        QCOMPARE(m.Lignes(), (QVector<Modele_Supplements::Ligne>{{0, 499, 25}, {500, 1000000, 10}}));
        QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("499"));
        // Not above the last start: nothing changes.
        QVERIFY(!m.Ajouter(500));
        QVERIFY(!m.Ajouter(100));
        QVERIFY(!m.Ajouter(1000001));
        QCOMPARE(m.rowCount(), 2);
        QVERIFY(m.Ajouter(2000));
        // Removing the last row gives its range back to the row before it. After adding 2000, the
        // rows return to 500..1000000.
        QVERIFY(m.Supprimer_Derniere());
        QCOMPARE(m.Lignes(), (QVector<Modele_Supplements::Ligne>{{0, 499, 25}, {500, 1000000, 10}}));
        QVERIFY(m.Supprimer_Derniere());
        QCOMPARE(m.Lignes(), (QVector<Modele_Supplements::Ligne>{{0, 1000000, 25}}));
        // The single remaining row cannot be removed.
        QVERIFY(!m.Supprimer_Derniere());

        QVERIFY(m.Ajouter(1000));
        QVERIFY(m.Enregistrer(Serveur_Test::Base()));
        // Enregistrer writes the rows exactly as the model holds them, split at 1000.
        QCOMPARE(lignes_base(), (QVector<Modele_Supplements::Ligne>{{0, 999, 25}, {1000, 1000000, 10}}));
        // Reloading keeps the mark: a later confirmation rewrites the table again.
        QVERIFY(m.Charger(Serveur_Test::Base()));
        QVERIFY(m.Modifie());
    }

    // A refused insert in the middle of the rewrite leaves the old table whole.
    void supplementsToutOuRien()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("INSERT INTO supplement_table VALUES (300, 1000000, 20)")));
        // The table is first set to two rows, 0–299 and 300–1000000, so avant is a state other
        // than the default one.
        QVERIFY(Executer_SQL(db, QStringLiteral("UPDATE supplement_table SET Montant_Au = 299 WHERE Montant_Du = 0")));
        const auto avant = lignes_base();
        // The trigger refuses only the row that starts at 700, one of five. The save therefore
        // fails partway through the rewrite instead of on its first statement.
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE TRIGGER refus_supplement BEFORE INSERT ON supplement_table "
                                                "FOR EACH ROW BEGIN IF NEW.Montant_Du = 700 THEN "
                                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus'; END IF; END")));
        Modele_Supplements m;
        QVERIFY(m.Charger(db));
        QVERIFY(m.Ajouter(500));
        QVERIFY(m.Ajouter(700));
        QVERIFY(m.Ajouter(900));
        QString erreur;
        QVERIFY(!m.Enregistrer(db, &erreur));
        QVERIFY2(erreur.contains(QStringLiteral("refus")), qPrintable(erreur));
        QCOMPARE(lignes_base(), avant);
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP TRIGGER refus_supplement")));
        QVERIFY(m.Enregistrer(db, &erreur));
        // Without the trigger, the same model saves all five rows, starting at 0, 300, 500, 700
        // and 900.
        QCOMPARE(lignes_base().size(), 5);
    }

    // Saved and read back as they were typed: apostrophes in every text, no wilaya, a logo of
    // 16n+1 bytes; the operator columns the dialog does not show are kept.
    void informations()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        // This column is set outside Informations_Personnelles, so the later check shows that a
        // save keeps columns it does not write.
        QVERIFY(Executer_SQL(db, QStringLiteral("UPDATE informations_personnelles_table SET Point_Vente_Djezzy = 'PV 12'")));
        Informations_Personnelles i;
        i.Raison_Sociale = QStringLiteral("Flexy l'Étoile");
        i.RC = QStringLiteral("16/00-123'B");
        i.IDentFisc = QStringLiteral("0001'");
        i.ART = QStringLiteral("ART'1");
        i.Adresse = QStringLiteral("12, rue de l'Indépendance");
        i.Ville = QStringLiteral("Bab El'Oued");
        i.Postal_Code = QStringLiteral("16'00");
        i.Tel = QStringLiteral("021'12'34");
        // A backslash before an apostrophe checks that both characters are escaped.
        i.Fax = QStringLiteral("021\\'");
        i.Email = QStringLiteral("o'brien@x.dz");
        // Wilaya 0 is stored as SQL NULL, as the check after reading shows.
        i.Wilaya_ID = 0;
        // 321 bytes of values k*7 wrapped into char, starting with a zero byte.
        for (int k = 0; k < 16 * 20 + 1; ++k)
            i.Logo.append(char(k * 7));
        QString erreur;
        QVERIFY2(Enregistrer_Informations(db, i, &erreur), qPrintable(erreur));
        Informations_Personnelles lu;
        QVERIFY(Lire_Informations(db, &lu));
        QVERIFY(lu == i);
        QCOMPARE(lu.Logo.size(), 16 * 20 + 1);
        QVERIFY(Valeur_SQL(db, QStringLiteral("SELECT Wilaya_ID FROM informations_personnelles_table")).isNull());
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Point_Vente_Djezzy FROM informations_personnelles_table")).toString(),
                 QStringLiteral("PV 12"));
        // Saving updates the single row; it never adds a second one.
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table")).toInt(), 1);

        // Too long for its column (strict server): refused, the old row stays.
        Informations_Personnelles trop = i;
        // Seven characters, which the test expects to exceed the postal code column. The wilaya
        // and the cleared logo also differ, so reading back i afterwards shows that none of the
        // record was written.
        trop.Postal_Code = QStringLiteral("1234567");
        trop.Wilaya_ID = 16;
        trop.Logo.clear();
        QVERIFY(!Enregistrer_Informations(db, trop, &erreur));
        QVERIFY(Lire_Informations(db, &lu));
        QVERIFY(lu == i);

        // With a five-character code the same record saves, and the empty logo is stored as NULL.
        trop.Postal_Code = QStringLiteral("16000");
        QVERIFY(Enregistrer_Informations(db, trop, &erreur));
        QVERIFY(Lire_Informations(db, &lu));
        QCOMPARE(lu.Wilaya_ID, 16);
        QVERIFY(lu.Logo.isEmpty());
        QVERIFY(Valeur_SQL(db, QStringLiteral("SELECT logo FROM informations_personnelles_table")).isNull());
    }

    // Confirming writes every key, the record and the tables; opening again shows the same.
    void enregistrerEtRelire()
    {
        Serveur_Test::Reinitialiser();
        Parametres_Globaux p;
        Charger_Les_Parametres_Fichier_Ini(p, dossier());
        // Set only in memory; after the confirmation it is found in the parameter file.
        p.Server_Adress = QStringLiteral("192.168.1.20");
        const Valeurs_Reglages v = valeurs_type();
        Modele_Supplements m;
        QVERIFY(m.Charger(Serveur_Test::Base()));
        // One added row makes the save write two rows, as checked further down.
        QVERIFY(m.Ajouter(1000));
        Informations_Personnelles info;
        info.Raison_Sociale = QStringLiteral("Boutique");
        info.Wilaya_ID = 31;
        Enregistreur ui;
        int rafraichi = 0;
        // Folder, parameters, database, no engine, the recording interface, and a refresh callback
        // that is counted to check it runs exactly once.
        Contexte_Reglages c{dossier(), &p, Serveur_Test::Base(), nullptr, &ui, [&] { ++rafraichi; }};
        const Resultat_Reglages r = Valider_Reglages(c, v, &m, &info);
        QVERIFY2(r.Ok, qPrintable(r.Erreur));
        QCOMPARE(rafraichi, 1);

        // Lire_Reglages reads the files back, so every field compared here has made the round trip
        // through disk.
        const Valeurs_Reglages relu = Lire_Reglages(dossier(), p);
        QCOMPARE(relu.Mobilis_.Pin, v.Mobilis_.Pin);
        QCOMPARE(relu.Djezzy_.Pin, v.Djezzy_.Pin);
        QCOMPARE(relu.Ooredoo_.Pin, v.Ooredoo_.Pin);
        QCOMPARE(relu.Com_Djezzy_Activation, 9);
        QCOMPARE(relu.Seil_Alerte, 7000.0);
        QCOMPARE(relu.Seil_MAX, 50000.0);
        QCOMPARE(relu.Seil_MIN, 50.0);
        QCOMPARE(relu.Montant_Defaut, 200.0);
        QCOMPARE(relu.Djezzy_.Seil_Credit, 2500.5);
        QCOMPARE(relu.Mobilis_.Seil_Credit, 1500.0);
        QCOMPARE(relu.Nbr_Minutes_Consultation_Credit, 5);
        QVERIFY(!relu.Jouer_Sons);
        QVERIFY(relu.Masquer_Les_Credits);
        QVERIFY(relu.Decon_Apr_Oper);

        // The loader of the next login finds the same.
        Parametres_Globaux suivant;
        Charger_Les_Parametres_Fichier_Ini(suivant, dossier());
        QCOMPARE(suivant.Seil_Alerte, 7000.0);
        QCOMPARE(suivant.Mobilis_.Pin, QStringLiteral("12345"));
        // The credit request is rebuilt from the saved PIN at load time.
        QCOMPARE(suivant.Mobilis_.Requette_Credit, QStringLiteral("*632*01*12345#"));
        QVERIFY(!suivant.Jouer_Sons);
        QVERIFY(suivant.Decon_Apr_Oper);
        QCOMPARE(suivant.Nbr_Minutes_Consultation_Credit, 5);
        const IniFile parametre(dossier(), Fichiers_Ini::Parametre_Gros);
        QCOMPARE(parametre.readString(QStringLiteral("Parametres"), QStringLiteral("Server_Adress")),
                 QStringLiteral("192.168.1.20"));

        // The in-memory parameters were updated too; the values' Seil_Credit becomes the record's
        // Seil_Alerte_Credit.
        QCOMPARE(p.Seil_MAX, 50000.0);
        QCOMPARE(p.Djezzy_.Seil_Alerte_Credit, 2500.5);
        QCOMPARE(lignes_base().size(), 2);
        Informations_Personnelles lu;
        QVERIFY(Lire_Informations(Serveur_Test::Base(), &lu));
        QCOMPARE(lu.Raison_Sociale, QStringLiteral("Boutique"));
        QCOMPARE(lu.Wilaya_ID, 31);
        // No engine, no balance read yet: a threshold above 0 with a device is an alert.
        QCOMPARE(ui.alerte.value(Mobilis), false); // no device (port 0)
        QCOMPARE(ui.erreurs, QStringList());
    }

    // A failing fee table stops the confirmation before the later steps.
    void echecArreteLaSuite()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        // Every insert into the fee table is refused, so the confirmation fails at its fee table
        // step.
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE TRIGGER refus_supplement BEFORE INSERT ON supplement_table "
                                                "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus'")));
        Parametres_Globaux p;
        Modele_Supplements m;
        QVERIFY(m.Charger(db));
        QVERIFY(m.Ajouter(100));
        Informations_Personnelles info;
        info.Raison_Sociale = QStringLiteral("Jamais écrite");
        // No engine, no interface and an empty refresh callback, so the failure is reported only
        // through the result.
        Contexte_Reglages c{dossier(), &p, db, nullptr, nullptr, {}};
        const Resultat_Reglages r = Valider_Reglages(c, valeurs_type(), &m, &info);
        QVERIFY(!r.Ok);
        QVERIFY(r.Erreur.contains(QStringLiteral("refus")));
        QCOMPARE(lignes_base().size(), 1);
        QCOMPARE(p.Seil_MAX, 0.0); // not copied: the step comes after the fee table
        Informations_Personnelles lu;
        QVERIFY(Lire_Informations(db, &lu));
        // The particulars were never written, so the reset row still has an empty name.
        QVERIFY(lu.Raison_Sociale.isEmpty());
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP TRIGGER refus_supplement")));
    }

    void verifierPins_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepte");
        // Plain digits pass; a double quote and the control character in the "ctrl-z" row are
        // refused.
        QTest::newRow("chiffres") << "12345" << true;
        QTest::newRow("guillemet") << "12\"34" << false;
        QTest::newRow("ctrl-z") << QStringLiteral("12") + QChar(0x1A) << false;
    }
    void verifierPins()
    {
        QFETCH(QString, pin);
        QFETCH(bool, accepte);
        Valeurs_Reglages v = valeurs_type();
        v.Ooredoo_.Pin = pin;
        // Returns an empty text when every value is accepted; otherwise the message names the
        // operator.
        const QString refus = Verifier_Reglages(v);
        QCOMPARE(refus.isEmpty(), accepte);
        if (!accepte) {
            QVERIFY(refus.startsWith(QStringLiteral("Code pin Ooredoo : ")));
            QVERIFY(!refus.contains(pin)); // the PIN itself is never repeated
        }
    }

    // A changed PIN reaches the running engine: the operator is reset, its balance asked at once
    // with the new PIN (the old one in test mode), PF written 0; an unchanged operator is left.
    void pinChangeMoteur_data()
    {
        QTest::addColumn<bool>("test");
        QTest::addColumn<QString>("requete");
        QTest::newRow("normal") << false << "*200*4321#";
        // In test mode the request is built with "0000" instead of the new PIN.
        QTest::newRow("mode test") << true << "*200*0000#";
    }
    void pinChangeMoteur()
    {
        QFETCH(bool, test);
        QFETCH(QString, requete);
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        // A device simulator run from the temporary folder, with a short reply delay set for all
        // of its devices.
        Simulateur sim(m_dir->filePath(QStringLiteral("sim")));
        QVERIFY(sim.Demarrer());
        QVERIFY(sim.Commander(QStringLiteral("tous.delai_ms=5")));
        IniFile structure(dossier(), Fichiers_Ini::Structure_Gros);
        // Each operator's port number is its enum value, linked to that operator's simulated
        // device. This makes Ooredoo's port 5, as the check after reading confirms.
        for (Operateur op : Tous_Les_Operateurs) {
            structure.writeString(QStringLiteral("Ports"), Texte_Port(int(op)), sim.Lien(Nom_Operateur(op).toLower()));
            structure.writeInt(QStringLiteral("Parametres"), Nom_Operateur(op), int(op));
        }
        Parametres_Globaux p;
        Charger_Les_Parametres_Fichier_Ini(p, dossier());
        p.En_Developpement = test;
        Durees_Moteur d;
        d.Attente = d.Attente_Credit = d.Ping = 1500;
        d.CSCS_GSM = 30;
        d.Minute = 300;
        Enregistreur ui;
        Transfert journal(db);
        QVERIFY(journal.Charger(Transfert::Source_Journal));
        Execution moteur(p, db, &ui, dossier(), d);
        Relier_Copie_Journal(moteur, journal);
        // Ports are assigned to the running links before the confirmation, so the PIN change
        // applies to live links.
        moteur.Les_Liaisons().Affecter_les_ComNumber(&ui);

        Valeurs_Reglages v = Lire_Reglages(dossier(), p);
        QCOMPARE(v.Ooredoo_.Com, 5);
        v.Ooredoo_.Pin = QStringLiteral("4321");
        // Djezzy's threshold changes too, but Marques lists only Ooredoo, whose PIN changed.
        v.Djezzy_.Seil_Credit = 1000;
        Contexte_Reglages c{dossier(), &p, db, &moteur, &ui, {}};
        const Resultat_Reglages r = Valider_Reglages(c, v, nullptr, nullptr);
        QVERIFY(r.Ok);
        QCOMPARE(r.Marques, QList<Operateur>{Ooredoo});
        QCOMPARE(p.Ooredoo_.Pin, QStringLiteral("4321"));
        QCOMPARE(p.Ooredoo_.Requette_Credit, requete);
        QCOMPARE(structure.readInt(QStringLiteral("Parametres"), QStringLiteral("PF"), 1), 0);
        // Reset displays, then the engine's own reading texts.
        const QStringList h = ui.historique.value(Ooredoo);
        QVERIFY2(h.mid(0, 2) == (QStringList{QStringLiteral("credit:Téléphone débranché!"),
                                             QStringLiteral("attente:Téléphone débranché!")}),
                 qPrintable(h.join('|')));
        QCOMPARE(ui.signal.value(Ooredoo, -1), 0);
        // Mobilis, which did not change, got no credit or waiting call at all.
        QVERIFY(!ui.historique.contains(Mobilis));
        // No balance read yet (0): Djezzy's threshold of 1000 is an alert, with its device.
        QCOMPARE(ui.alerte.value(Djezzy), true);
        QCOMPARE(ui.alerte.value(Mobilis), false);
        // On failure, prints the commands the simulator actually received from Ooredoo's link.
        QVERIFY2(sim.Attendre_Commande(QStringLiteral("ooredoo"), requete), qPrintable(sim.Commandes("ooredoo").join('|')));
        QVERIFY(sim.Commandes(QStringLiteral("mobilis")).filter(QStringLiteral("*632*")).isEmpty());
        // Waits until Ooredoo's link has finished its balance request and released the port before
        // the logs are read.
        QTRY_VERIFY(moteur.Etat_Port(Ooredoo) == Etat_Port::Libre && !moteur.Liaison_De(Ooredoo).Port_Occupe);

        // The day log shows the request with its PIN hidden, old or new.
        QDir logs(m_dir->filePath(QStringLiteral("Log Gros")));
        QString tout;
        // Reads every file in the log folder, since its file name is not fixed here.
        for (const QString &f : logs.entryList(QDir::Files)) {
            QFile fichier(logs.filePath(f));
            QVERIFY(fichier.open(QIODevice::ReadOnly));
            tout += QString::fromLatin1(fichier.readAll());
        }
        // The PIN digits are replaced by asterisks, so the full request never appears in the log.
        QVERIFY2(tout.contains(QStringLiteral("*200*****#")), qPrintable(tout));
        QVERIFY(!tout.contains(requete));
    }

    // A new port number is assigned to the running link; 0 leaves the operator without device.
    void portChangeMoteur()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        Parametres_Globaux p;
        Charger_Les_Parametres_Fichier_Ini(p, dossier());
        Enregistreur ui;
        Transfert journal(db);
        Execution moteur(p, db, &ui, dossier());
        Relier_Copie_Journal(moteur, journal);
        IniFile structure(dossier(), Fichiers_Ini::Structure_Gros);
        // COM4 maps to a path that does not exist, so Mobilis gets number 4 without any device and
        // shows the unplugged text.
        structure.writeString(QStringLiteral("Ports"), QStringLiteral("COM4"), m_dir->filePath(QStringLiteral("nulle")));
        moteur.Les_Liaisons().Affecter_les_ComNumber(&ui);
        Valeurs_Reglages v = Lire_Reglages(dossier(), p);
        v.Mobilis_.Com = 4;
        // The activation port changes too, but Marques lists only Mobilis.
        v.Com_Djezzy_Activation = 2;
        Contexte_Reglages c{dossier(), &p, db, &moteur, &ui, {}};
        const Resultat_Reglages r = Valider_Reglages(c, v, nullptr, nullptr);
        QVERIFY(r.Ok);
        QCOMPARE(r.Marques, QList<Operateur>{Mobilis});
        QCOMPARE(moteur.Liaison_De(Mobilis).Port().ComNumber(), 4);
        QCOMPARE(moteur.Les_Liaisons().Djezzy_Activation().ComNumber(), 2);
        QCOMPARE(ui.credit.value(Djezzy), QStringLiteral("Équipement non connecté!"));
        QVERIFY(ui.historique.value(Mobilis).contains(QStringLiteral("credit:Téléphone débranché!")));
    }
    // Confirmed while a transfer is in its dialogue: the link keeps its port until the
    // dialogue ends, so the reply is read and the outcome is the network's; then the port goes.
    void portChangePendantDialogue()
    {
        Serveur_Test::Reinitialiser();
        QSqlDatabase db = Serveur_Test::Base();
        Simulateur sim(m_dir->filePath(QStringLiteral("sim")));
        QVERIFY(sim.Demarrer());
        // Mobilis replies slowly, so the transfer is still in its dialogue when the port change is
        // confirmed.
        QVERIFY(sim.Commander(QStringLiteral("mobilis.delai_ms=700")));
        IniFile structure(dossier(), Fichiers_Ini::Structure_Gros);
        structure.writeString(QStringLiteral("Ports"), Texte_Port(6), sim.Lien(QStringLiteral("mobilis")));
        structure.writeInt(QStringLiteral("Parametres"), QStringLiteral("Mobilis"), 6);
        Parametres_Globaux p;
        Charger_Les_Parametres_Fichier_Ini(p, dossier());
        p.Mobilis_.Pin = QStringLiteral("00000");
        Durees_Moteur d;
        d.Attente = d.Attente_Credit = d.Ping = 3000;
        Enregistreur ui;
        Transfert journal(db);
        QVERIFY(journal.Charger(Transfert::Source_Journal));
        Execution moteur(p, db, &ui, dossier(), d);
        Relier_Copie_Journal(moteur, journal);
        moteur.Les_Liaisons().Affecter_les_ComNumber(&ui);
        moteur.Definir_Consulter_Avec_Chaque_Operation(false);
        // t is the transfer's row id in transfert_table, used by the queries further down.
        const int t = moteur.Lancer_Operation(Demande_Transfert(QString(), QStringLiteral("0661234567"), 500, 0));
        // Confirms only after the simulator has received the transfer request, that is, in the
        // middle of the dialogue.
        QVERIFY(sim.Attendre_Commande(QStringLiteral("mobilis"), QStringLiteral("*631*")));

        Valeurs_Reglages v = Lire_Reglages(dossier(), p);
        v.Mobilis_.Com = 0;
        Contexte_Reglages c{dossier(), &p, db, &moteur, &ui, {}};
        const Resultat_Reglages r = Valider_Reglages(c, v, nullptr, nullptr);
        QVERIFY(r.Ok);
        // The change is deferred: the link still holds port 6 right after the confirmation and
        // showed no reset text.
        QCOMPARE(r.Ports_Differes, QList<Operateur>{Mobilis});
        QVERIFY(Message_Ports_Differes(r.Ports_Differes).contains(QLatin1String("Mobilis")));
        QCOMPARE(moteur.Liaison_De(Mobilis).Port().ComNumber(), 6);
        QVERIFY(!ui.historique.value(Mobilis).contains(QStringLiteral("credit:Téléphone débranché!")));

        // Once the dialogue ends the deferred change applies and the port drops to 0; the test
        // waits up to 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(moteur.Liaison_De(Mobilis).Port().ComNumber(), 0, 10000);
        const auto statut = [&] {
            return Valeur_SQL(db, QStringLiteral("select Status from transfert_table where Transfert_ID=?"), {t}).toInt();
        };
        // The status and message come from the simulator's reply, which was still read on port 6.
        QCOMPARE(statut(), 2);
        QVERIFY(Valeur_SQL(db, QStringLiteral("select Message_Transfert from transfert_table where Transfert_ID=?"), {t})
                    .toString().contains(QLatin1String("TRANSMIS")));
        // The transfer request was sent exactly once, and the link is no longer busy afterwards.
        QCOMPARE(sim.Commandes(QStringLiteral("mobilis")).filter(QStringLiteral("*631*")).size(), 1);
        QVERIFY(!moteur.Liaison_De(Mobilis).Occupee());
    }
};

// Runs the tests under a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(TestReglages)
#include "tst_settings_reglages.moc"
