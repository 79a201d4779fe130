// The settings dialog offscreen, driven with keys and clicks against the real database: what
// it shows when opened, what "Valider" writes, what "Annuler" leaves, the fee table editor with
// the amount window and its messages, the port boxes, the particulars and the logo.

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/parametres.h"
#include "settings/reglages_supplements.h"
#include "commun/ui/champ_montant.h"
#include "entry/ui/montant_form.h"
#include "settings/ui/parametrage_form.h"
#include "storage/sql.h"
#include "support/repondeur_modal.h"
#include "support/serveur_test.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

void remplacer(QWidget *w, const QString &texte)
{
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, texte);
}

// A click on the box itself (a wide check box ignores clicks right of its text).
void cocher(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
}

void double_clic(QWidget *w)
{
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace

class TestParametrageForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    Parametres_Globaux m_p;
    std::unique_ptr<TParametrage_Form> m_form;

    IniFile parametre() const { return IniFile(m_dir->path(), Fichiers_Ini::Parametre_Gros); }
    IniFile structure() const { return IniFile(m_dir->path(), Fichiers_Ini::Structure_Gros); }

    void ouvrir()
    {
        m_form = std::make_unique<TParametrage_Form>(m_dir->path(), m_p, Serveur_Test::Base());
        m_form->Definir_Ports_Machine([] { return QList<Port_Machine>{}; });
        QVERIFY(m_form->Charger());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QApplication::setActiveWindow(m_form.get());
    }

private Q_SLOTS:
    void init()
    {
        Serveur_Test::Reinitialiser();
        m_dir = std::make_unique<QTemporaryDir>();
        m_p = Parametres_Globaux();
        Charger_Les_Parametres_Fichier_Ini(m_p, m_dir->path());
        structure().writeInt(QStringLiteral("Parametres"), QStringLiteral("Djezzy"), 3);
    }
    void cleanup() { m_form.reset(); }

    void chargement()
    {
        parametre().writeFloat(QStringLiteral("Parametres"), QStringLiteral("Seil_Alerte_Credit_Ooredoo"), 3000);
        m_p.Montant_Defaut = 150;
        ouvrir();
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Paramétrage"));
        QCOMPARE(m_form->Pages->currentWidget(), m_form->Parametrage_TabSheet);
        QCOMPARE(m_form->Pages->tabText(3), QStringLiteral("Informations"));
        QCOMPARE(m_form->Djezzy_Com_Transfert_Edit->currentText(), QStringLiteral("COM3"));
        QCOMPARE(m_form->Mobilis_Com_Transfert_Edit->currentText(), QStringLiteral("COM0"));
        // No port reported by the system: the list holds only "COM0".
        QCOMPARE(m_form->Mobilis_Com_Transfert_Edit->count(), 1);
        QCOMPARE(m_form->Mobilis_Com_Transfert_Edit->itemText(0), QStringLiteral("COM0"));
        QCOMPARE(m_form->Pin_Ooredoo_Edit->text(), QStringLiteral("0000"));
        QCOMPARE(m_form->Pin_Ooredoo_Edit->echoMode(), QLineEdit::Password);
        QCOMPARE(m_form->Pin_Mobilis_Edit->echoMode(), QLineEdit::Password);
        QCOMPARE(m_form->Seil_alerte_Edit->value(), 5000.0);
        QCOMPARE(m_form->Montant_Defaut_Edit->value(), 150.0);
        QCOMPARE(m_form->Seil_Credit_Ooredoo_Edit->value(), 3000.0);
        QCOMPARE(m_form->Wilaya_ComboBox->currentText(), QStringLiteral("Alger"));
        QCOMPARE(m_form->Ville_Edit->text(), QStringLiteral("Alger"));
        QCOMPARE(m_form->Supplement_DBGrid->model()->index(0, 1).data().toString(), QStringLiteral("L'infini"));
        QVERIFY(!m_form->Supprimer_Supplement_Label->isEnabled());
    }

    // Typed values reach the files, the record and the tables; the dialog closes.
    void valider()
    {
        ouvrir();
        QList<bool> rafraichis;
        m_form->Definir_Moteur(nullptr, nullptr, [&](bool masquage_change) { rafraichis << masquage_change; });
        remplacer(m_form->Pin_Mobilis_Edit, QStringLiteral("24680"));
        remplacer(m_form->Mobilis_Com_Transfert_Edit->lineEdit(), QStringLiteral("7"));
        QCOMPARE(m_form->Mobilis_Com_Transfert_Edit->currentText(), QStringLiteral("COM7"));
        m_form->Pages->setCurrentWidget(m_form->General_TabSheet);
        remplacer(m_form->Seil_MAX_Edit, QStringLiteral("20000"));
        remplacer(m_form->Seil_Credit_Mobilis_Edit, QStringLiteral("1500"));
        remplacer(m_form->Nbr_Minutes_SpinEdit, QStringLiteral("5"));
        cocher(m_form->Dec_Ap_Op_CheckBox);
        cocher(m_form->Masquer_Credits_CheckBox);
        m_form->Pages->setCurrentWidget(m_form->Informations_TabSheet);
        remplacer(m_form->Raison_Sociale_Edit, QStringLiteral("Flexy l'Etoile"));
        remplacer(m_form->Tel_Edit, QStringLiteral("021'55"));
        m_form->Wilaya_ComboBox->setFocus();
        QTest::keyClick(m_form->Wilaya_ComboBox, Qt::Key_Down); // Alger -> Djelfa
        QVERIFY(m_form->Informations_Modifiees());

        QTest::mouseClick(m_form->Valider_Button, Qt::LeftButton);
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QCOMPARE(m_form->Pages->currentIndex(), 0);
        QCOMPARE(rafraichis, QList<bool>{true});
        QVERIFY(parametre().readBool(QStringLiteral("Parametres"), QStringLiteral("Masquer_Les_Credits"), false));

        QCOMPARE(parametre().readString(QStringLiteral("Mobilis"), QStringLiteral("Pin")), QStringLiteral("24680"));
        QCOMPARE(structure().readInt(QStringLiteral("Parametres"), QStringLiteral("Mobilis"), -1), 7);
        QCOMPARE(structure().readInt(QStringLiteral("Parametres"), QStringLiteral("Djezzy"), -1), 3);
        QCOMPARE(structure().readInt(QStringLiteral("Parametres"), QStringLiteral("PF"), 1), 0);
        QCOMPARE(parametre().readFloat(QStringLiteral("Parametres"), QStringLiteral("Seil_MAX"), 0), 20000.0);
        QCOMPARE(parametre().readInt(QStringLiteral("Parametres"), QStringLiteral("Nbr_Minutes_Consultation_Credit"), 0), 5);
        QVERIFY(parametre().readBool(QStringLiteral("Parametres"), QStringLiteral("Decon_Apr_Oper"), false));
        QCOMPARE(m_p.Mobilis_.Pin, QStringLiteral("24680"));
        QCOMPARE(m_p.Mobilis_.Requette_Credit, QStringLiteral("*632*01*24680#"));
        QCOMPARE(m_p.Seil_MAX, 20000.0);
        QCOMPARE(m_p.Mobilis_.Seil_Alerte_Credit, 1500.0);
        QCOMPARE(m_p.Nbr_Minutes_Consultation_Credit, 5);
        QVERIFY(m_p.Decon_Apr_Oper);

        QSqlDatabase db = Serveur_Test::Base();
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Raison_Sociale FROM informations_personnelles_table")).toString(),
                 QStringLiteral("Flexy l'Etoile"));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Tel FROM informations_personnelles_table")).toString(),
                 QStringLiteral("021'55"));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Wilaya_ID FROM informations_personnelles_table")).toInt(), 17);
    }

    // Escape writes nothing; the two immediate boxes already changed the record.
    void annuler()
    {
        ouvrir();
        remplacer(m_form->Pin_Djezzy_Edit, QStringLiteral("11111"));
        m_form->Pages->setCurrentWidget(m_form->General_TabSheet);
        cocher(m_form->Jouer_Sons_CheckBox);
        cocher(m_form->Masquer_Credits_CheckBox);
        QVERIFY(!m_p.Jouer_Sons);
        QVERIFY(m_p.Masquer_Les_Credits);
        QVERIFY(m_form->Supplement_Table()->Ajouter(500));
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        QVERIFY(!m_form->isVisible());
        QCOMPARE(m_form->Pages->currentIndex(), 0);
        QCOMPARE(parametre().readString(QStringLiteral("Djezzy"), QStringLiteral("Pin")), QStringLiteral("00000"));
        QCOMPARE(m_p.Djezzy_.Pin, QStringLiteral("00000"));
        QVERIFY(parametre().readBool(QStringLiteral("Parametres"), QStringLiteral("Jouer_Sons"), true));
        QVERIFY(!m_p.Jouer_Sons);
        // Opened again: the boxes show the live flags, the PIN the file.
        QVERIFY(m_form->Charger());
        QVERIFY(!m_form->Jouer_Sons_CheckBox->isChecked());
        QCOMPARE(m_form->Pin_Djezzy_Edit->text(), QStringLiteral("00000"));
        QCOMPARE(m_form->Supplement_Table()->rowCount(), 1); // the unsaved row is gone
    }

    // A refused statement is shown; the dialog stays open with what was typed.
    void echecBase()
    {
        QSqlDatabase db = Serveur_Test::Base();
        QVERIFY(Executer_SQL(db, QStringLiteral("CREATE TRIGGER refus_info BEFORE INSERT ON informations_personnelles_table "
                                                "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refus'")));
        ouvrir();
        m_form->Pages->setCurrentWidget(m_form->Informations_TabSheet);
        remplacer(m_form->Raison_Sociale_Edit, QStringLiteral("Nouvelle"));
        Repondeur_Modal r;
        QTest::mouseClick(m_form->Valider_Button, Qt::LeftButton);
        QVERIFY(Executer_SQL(db, QStringLiteral("DROP TRIGGER refus_info")));
        QCOMPARE(r.Textes.size(), 1);
        QVERIFY2(r.Textes.first().contains(QStringLiteral("refus")), qPrintable(r.Textes.first()));
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->Raison_Sociale_Edit->text(), QStringLiteral("Nouvelle"));
        QCOMPARE(Valeur_SQL(db, QStringLiteral("SELECT Ville FROM informations_personnelles_table")).toString(),
                 QStringLiteral("Alger"));
    }

    // Erasing the prefix of a port box puts "COM" back; a typed port is taken by its digits.
    void boitesPort()
    {
        ouvrir();
        QLineEdit *e = m_form->ooredoo_Com_Transfert_Edit->lineEdit();
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("COM"));
        QCOMPARE(e->cursorPosition(), 3);
        QTest::keyClicks(e, QStringLiteral("12"));
        QCOMPARE(e->text(), QStringLiteral("COM12"));
        QCOMPARE(m_form->Valeurs().Ooredoo_.Com, 12);
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClick(e, Qt::Key_Delete); // "OM12": no "COM" any more
        QCOMPARE(e->text(), QStringLiteral("COM"));
        QCOMPARE(m_form->Valeurs().Ooredoo_.Com, 0);
    }

    // "Ajouter" asks an amount, refuses one not above the last start, "Supprimer" asks first;
    // the fee is typed in the grid; "Valider" writes the table as shown.
    void supplements()
    {
        ouvrir();
        m_form->Pages->setCurrentWidget(m_form->Supplements_TabSheet);
        Repondeur_Modal r;
        QStringList montants{QStringLiteral("500"), QStringLiteral("500"), QStringLiteral("800")};
        r.Pour(QStringLiteral("Montant_Form"), [&](QDialog *d) {
            auto *m = static_cast<Montant_Form *>(d);
            QTest::keyClicks(m->Montant_Edit, montants.takeFirst());
            QTest::keyClick(m->Montant_Edit, Qt::Key_Return);
        });
        m_form->Ajouter_Supplement_LabelClick();
        m_form->Ajouter_Supplement_LabelClick();
        QCOMPARE(r.Textes, QStringList{QStringLiteral("Montant hors intervale")});
        QVERIFY(m_form->Supprimer_Supplement_Label->isEnabled());
        QVERIFY(m_form->Supprimer_Supplement_Label->text().contains(QStringLiteral("href")));
        m_form->Ajouter_Supplement_LabelClick();
        QCOMPARE(m_form->Supplement_Table()->Lignes(),
                 (QVector<Modele_Supplements::Ligne>{{0, 499, 10}, {500, 799, 10}, {800, 1000000, 10}}));

        r.Boutons << QMessageBox::No << QMessageBox::Yes;
        m_form->Supprimer_Supplement_LabelClick();
        QCOMPARE(m_form->Supplement_Table()->rowCount(), 3);
        m_form->Supprimer_Supplement_LabelClick();
        QCOMPARE(r.Textes.mid(1), (QStringList{QStringLiteral("Voulez-vous vraiment supprimer la dernière ligne ?"),
                                               QStringLiteral("Voulez-vous vraiment supprimer la dernière ligne ?")}));
        QCOMPARE(m_form->Supplement_Table()->Lignes().last().Montant_Au, 1000000);

        // The fee of the first row typed in the grid; the range columns do not edit.
        QTableView *g = m_form->Supplement_DBGrid;
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 0));
        QTest::keyClicks(g, QStringLiteral("9"));
        QCOMPARE(g->model()->index(0, 0).data().toInt(), 0);
        g->setCurrentIndex(g->model()->index(0, 2));
        QTest::keyClick(g, Qt::Key_F2);
        auto *editeur = g->findChild<QSpinBox *>();
        QVERIFY(editeur);
        QTest::keyClick(editeur, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editeur, QStringLiteral("35"));
        QTest::keyClick(editeur, Qt::Key_Return);
        QTRY_COMPARE(g->model()->index(0, 2).data().toInt(), 35); // the view commits on its next turn

        QTest::mouseClick(m_form->Valider_Button, Qt::LeftButton);
        QVERIFY(!m_form->isVisible());
        QSqlQuery q = Executer_Requete(Serveur_Test::Base(),
                                       QStringLiteral("SELECT Montant_Du, Montant_Au, Montant FROM supplement_table ORDER BY 1"));
        QStringList lignes;
        while (q.next())
            lignes << QStringLiteral("%1-%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        QCOMPARE(lignes, (QStringList{QStringLiteral("0-499:35"), QStringLiteral("500-1000000:10")}));
        QCOMPARE(r.Inattendues, QStringList());
    }

    // The whole path through Ouvrir (modal): a refused PIN is reported and nothing is written,
    // then a logo chosen by double click is stored as a 119 x 77 JPEG.
    void ouvrirModalEtLogo()
    {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString fichier = m_dir->filePath(QStringLiteral("logo.jpg"));
        QVERIFY(image.save(fichier, "JPEG"));

        m_form = std::make_unique<TParametrage_Form>(m_dir->path(), m_p, Serveur_Test::Base());
        m_form->Definir_Ports_Machine([] { return QList<Port_Machine>{}; });
        int choix = 0;
        m_form->Definir_Choix_Logo([&] {
            ++choix;
            return fichier;
        });
        Repondeur_Modal r;
        r.Pour(QStringLiteral("Parametrage_Form"), [&](QDialog *) {
            remplacer(m_form->Pin_Ooredoo_Edit, QStringLiteral("12\"3"));
            QTest::keyClick(m_form->Pin_Ooredoo_Edit, Qt::Key_Return); // Enter confirms
            remplacer(m_form->Pin_Ooredoo_Edit, QStringLiteral("1234"));
            m_form->Pages->setCurrentWidget(m_form->Informations_TabSheet);
            double_clic(m_form->Logo);
            QTest::keyClick(m_form->Raison_Sociale_Edit, Qt::Key_Return);
        });
        QVERIFY(m_form->Ouvrir());
        QCOMPARE(r.Textes.size(), 1);
        QVERIFY(r.Textes.first().startsWith(QStringLiteral("Code pin Ooredoo : ")));
        QCOMPARE(choix, 1);
        QCOMPARE(m_form->result(), int(QDialog::Accepted));
        QCOMPARE(parametre().readString(QStringLiteral("Ooredoo"), QStringLiteral("Pin")), QStringLiteral("1234"));
        const QByteArray logo =
            Valeur_SQL(Serveur_Test::Base(), QStringLiteral("SELECT logo FROM informations_personnelles_table")).toByteArray();
        QVERIFY(logo.startsWith("\xFF\xD8"));
        const QImage lu = QImage::fromData(logo, "JPEG");
        QCOMPARE(lu.size(), QSize(119, 77));
        QCOMPARE(r.Inattendues, QStringList());
    }

    // A bitmap picture already stored is written as JPEG; JPEG stays as it is.
    void logoBitmap()
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bmp;
        {
            QBuffer b(&bmp);
            b.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&b, "BMP"));
        }
        QVERIFY(bmp.startsWith("BM"));
        const QByteArray jpeg = TParametrage_Form::Logo_Pour_Enregistrement(bmp);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QCOMPARE(QImage::fromData(jpeg, "JPEG").size(), QSize(20, 10));
        QCOMPARE(TParametrage_Form::Logo_Pour_Enregistrement(jpeg), jpeg);
    }
};

QTEST_MAIN(TestParametrageForm)
#include "tst_settings_form.moc"
