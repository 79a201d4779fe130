/*
 * Prints activation contracts to PDF through TImpression_Contrat_Form and checks where each word
 * lands, using pdftotext -bbox to extract word positions. init resets the test server, writes the
 * shop identifiers into informations_personnelles_table, and builds a fresh form over a new
 * temporary folder with client and buyer fields filled. imprimer gives every print its own file
 * name, and Mots_PDF with Gauche turns the output into millimetre positions that are compared
 * within tolerances. Dialogs and message boxes raised during printing are answered and recorded by
 * Repondeur_Modal, whose Textes list the tests inspect.
 */
#include "activation/contrat.h"
#include "activation/ui/impression_contrat_form.h"
#include "activation/ui/imprimantes_contrat_form.h"
#include "activation/ui/mod_imp_mobilis_form.h"
#include "storage/sql.h"

#include "support/repondeur_modal.h"
#include "support/serveur_test.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Position of one printed word; the -1 defaults mark a word that was not found, which is what
// Gauche returns when the word is absent.
struct Mot
{
    double x = -1, y = -1; // millimetres from the page's top-left corner
};

// Every word of the PDF's first page with its top-left corner, as poppler extracts them.
QMultiHash<QString, Mot> Mots_PDF(const QString &pdf)
{
    QMultiHash<QString, Mot> mots;
    QProcess p;
    // With "-" as output, pdftotext writes its bbox HTML to standard output, which is read once
    // the process ends.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // If pdftotext does not finish within 20 s, the hash stays empty and every later contains()
    // check fails instead of hanging.
    if (!p.waitForFinished(20000))
        return mots;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Compiled once for all calls; xMax and yMax must be present to match but are not captured.
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // pdftotext gives points (1/72 inch), so multiplying by 25.4/72 yields millimetres: 72 pt
        // becomes 25.4 mm, and 88 pt about 31 mm.
        mots.insert(m.captured(3), {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72});
    }
    return mots;
}

// The leftmost occurrence of a word (a name is also printed inside "surname first name").
Mot Gauche(const QMultiHash<QString, Mot> &mots, const QString &texte)
{
    // Starts at x = -1, so the first occurrence is always taken and any later one with a smaller x
    // replaces it.
    Mot r;
    for (const Mot &m : mots.values(texte))
        if (r.x < 0 || m.x < r.x)
            r = m;
    return r;
}

} // namespace

class TestActivationContrat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void djezzy_acheteur_sous_le_client();
    void mobilis_marges_et_types();
    void ooredoo_delivrance_sans_par();
    void refus();
    void reglage_imprimantes();

private:
    QString imprimer(int type = 0);
    // Holds the folder whose path is handed to the form as its settings and output location.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TImpression_Contrat_Form> m_f;
};

void TestActivationContrat::init()
{
    Serveur_Test::Reinitialiser();
    QVERIFY(Executer_SQL(Serveur_Test::Base(),
                         QStringLiteral("update informations_personnelles_table set Raison_Sociale=?, Point_Vente_Mobilis=?, "
                                        "Distributeur_Mobilis=?, Point_Vente_Djezzy=?"),
                         {QStringLiteral("KORVANESARL"), QStringLiteral("PVMOB"), QStringLiteral("DISTMOB"),
                          QStringLiteral("PVDJZ")}));
    m_dir = std::make_unique<QTemporaryDir>();
    // The form is built over this test's temporary folder, so margin and printer settings written
    // there by one test never reach the next.
    m_f = std::make_unique<TImpression_Contrat_Form>(Serveur_Test::Base(), m_dir->path(), false);
    // Fields are cleared before the four values below are set, so each test prints only what init
    // and the test itself provide.
    m_f->Remettre_Tous_A_Zero();
    m_f->Definir(QStringLiteral("Nom_Client_Edit"), QStringLiteral("CLIENTNOM"));
    m_f->Definir(QStringLiteral("Nom_Acheteur_Edit"), QStringLiteral("ACHETEURNOM"));
    m_f->Definir(QStringLiteral("NPiece_Acheteur_Edit"), QStringLiteral("PIECEACH"));
    m_f->Definir(QStringLiteral("Deliv_Le_Client_Edit"), QStringLiteral("05/06/2018"));
}

void TestActivationContrat::cleanup()
{
    // The form is released before the folder it was given is deleted.
    m_f.reset();
    m_dir.reset();
}

QString TestActivationContrat::imprimer(int type)
{
    // Static, so the count carries across tests: contrat1.pdf, contrat2.pdf and so on, and two
    // prints in one test never overwrite each other.
    static int n = 0;
    const QString f = m_dir->filePath(QStringLiteral("contrat%1.pdf").arg(++n));
    // A refused print returns an empty path, which Mots_PDF turns into an empty hash.
    if (!m_f->Imprimer_PDF(f, type))
        return QString();
    return f;
}

void TestActivationContrat::djezzy_acheteur_sous_le_client()
{
    m_f->Definir_Operateur(Djezzy);
    const auto mots = Mots_PDF(imprimer());
    QVERIFY(mots.contains(QStringLiteral("CLIENTNOM")));
    const Mot c = Gauche(mots, QStringLiteral("CLIENTNOM"));
    const Mot a = Gauche(mots, QStringLiteral("ACHETEURNOM"));
    // Surname at (31, 37) mm of a landscape page; the buyer's 40 mm lower at the same X.
    QVERIFY2(qAbs(c.x - 31) < 1 && qAbs(c.y - 37) < 1.5, qPrintable(QStringLiteral("%1 %2").arg(c.x).arg(c.y)));
    QVERIFY(qAbs(a.x - c.x) < 0.2);
    QVERIFY(qAbs(a.y - c.y - 40) < 0.2);
    // The company name appears twice on the Djezzy contract.
    QCOMPARE(mots.count(QStringLiteral("KORVANESARL")), 2);
    QVERIFY(mots.contains(QStringLiteral("PVDJZ")));
}

void TestActivationContrat::mobilis_marges_et_types()
{
    m_f->Definir_Operateur(Mobilis);
    // The type is asked: "OK" without a choice is refused, then "Win control".
    Repondeur_Modal r;
    // The handler runs when the dialog with this object name opens: the first OK with no type
    // chosen brings the one recorded message, and the second OK follows the Win control choice.
    r.Pour(QStringLiteral("Mod_Imp_Mobilis_Form"), [](QDialog *d) {
        auto *f = static_cast<TMod_Imp_Mobilis_Form *>(d);
        f->OK_Button->click();
        f->Win_Control_Radio->setChecked(true);
        f->OK_Button->click();
    });
    const auto type2 = Mots_PDF(imprimer());
    QCOMPARE(r.Textes, QStringList{QStringLiteral("Il faut choisir un type de contrat!")});
    QVERIFY(type2.contains(QStringLiteral("CLIENTNOM")));
    for (const char *boutique : {"KORVANESARL", "PVMOB", "DISTMOB"})
        QVERIFY2(!type2.contains(QString::fromLatin1(boutique)), boutique);
    // On the Win control contract the document number sits about 251 mm from the top.
    QVERIFY(qAbs(type2.value(QStringLiteral("PIECEACH")).y - 251) < 1.5);

    // The simple type is passed directly here, and unlike the Win control print it carries all
    // three shop identifiers.
    const auto type1 = Mots_PDF(imprimer(Mobilis_Simple));
    for (const char *boutique : {"KORVANESARL", "PVMOB", "DISTMOB"})
        QVERIFY2(type1.contains(QString::fromLatin1(boutique)), boutique);
    QVERIFY(type1.contains(QStringLiteral("mobilis"))); // the form picture's own heading

    // Margins move the texts, never the picture.
    QVERIFY(Ecrire_Reglage_Impression(m_dir->path(), Mobilis, {QString(), 5, 3}));
    const auto decale = Mots_PDF(imprimer(Mobilis_Simple));
    const Mot avant = type1.value(QStringLiteral("CLIENTNOM")), apres = decale.value(QStringLiteral("CLIENTNOM"));
    // With top margin 5, CLIENTNOM's y in the shifted print is 5 mm less than before; with left
    // margin 3, its x is 3 mm less.
    QVERIFY(qAbs(avant.y - apres.y - 5) < 0.2);
    QVERIFY(qAbs(avant.x - apres.x - 3) < 0.2);
    const Mot image_avant = type1.value(QStringLiteral("mobilis")), image_apres = decale.value(QStringLiteral("mobilis"));
    // The word "mobilis" belongs to the form picture, so it must stay within 0.05 mm after the
    // margins change.
    QVERIFY(qAbs(image_avant.x - image_apres.x) < 0.05 && qAbs(image_avant.y - image_apres.y) < 0.05);
}

// An empty "Par" still prints the issue date followed by " à ".
void TestActivationContrat::ooredoo_delivrance_sans_par()
{
    m_f->Definir_Operateur(Ooredoo);
    const auto mots = Mots_PDF(imprimer());
    // QMultiHash::value yields a default Mot (-1, -1) if the date is missing, which fails the
    // position check below.
    const Mot d = mots.value(QStringLiteral("05/06/2018"));
    QVERIFY(qAbs(d.x - 105) < 1 && qAbs(d.y - 20) < 1.5);
    QVERIFY(mots.contains(QString::fromUtf8("à")));
}

void TestActivationContrat::refus()
{
    Repondeur_Modal r;
    // No activation behind the window: nothing printed.
    QVERIFY(imprimer(1).isEmpty());
    QVERIFY(r.Textes.isEmpty());

    // A margin that pushes texts off the page.
    m_f->Definir_Operateur(Djezzy);
    // A 40 mm left margin pushes the Djezzy texts off the page, so the print is refused with one
    // message naming the left margin.
    QVERIFY(Ecrire_Reglage_Impression(m_dir->path(), Djezzy, {QString(), 0, 40}));
    QVERIFY(imprimer().isEmpty());
    QCOMPARE(r.Textes.size(), 1);
    QVERIFY(r.Textes.last().contains(QStringLiteral("marge gauche")));

    // A job that cannot be made says so.
    QVERIFY(Ecrire_Reglage_Impression(m_dir->path(), Djezzy, {QString(), 0, 0}));
    // The target sits in a subfolder that does not exist, so the PDF cannot be written and a
    // second message is recorded.
    QVERIFY(!m_f->Imprimer_PDF(m_dir->filePath(QStringLiteral("absent/contrat.pdf")), 1));
    QCOMPARE(r.Textes.size(), 2);
    QVERIFY(r.Textes.last().startsWith(QStringLiteral("Le contrat n'a pas été imprimé")));

    // A printer that is not installed is asked for, never replaced.
    QVERIFY(Ecrire_Reglage_Impression(m_dir->path(), Djezzy, {QStringLiteral("Imprimante_Absente"), 0, 0}));
    bool reglage_ouvert = false;
    r.Pour(QStringLiteral("Imprimantes_Contrat_Form"), [&](QDialog *d) {
        reglage_ouvert = true;
        d->reject();
    });
    // Clicking Button1 with an uninstalled printer set records a third message naming it and opens
    // the printer setup dialog, which is rejected here.
    m_f->Button1->click();
    QCOMPARE(r.Textes.size(), 3);
    QVERIFY(r.Textes.last().contains(QStringLiteral("\"Imprimante_Absente\" des contrats Djezzy n'est pas installée")));
    QVERIFY(reglage_ouvert);
}

// The setup window writes the settings file and refuses a margin that pushes texts off the page.
void TestActivationContrat::reglage_imprimantes()
{
    // Ooredoo settings are written first so the dialog's loading of them can be checked.
    QVERIFY(Ecrire_Reglage_Impression(m_dir->path(), Ooredoo, {QStringLiteral("Bureau"), 2, 1}));
    Repondeur_Modal r;
    r.Pour(QStringLiteral("Imprimantes_Contrat_Form"), [](QDialog *d) {
        auto *f = static_cast<TImprimantes_Contrat_Form *>(d);
        QCOMPARE(f->Imprimante[Ooredoo]->currentText(), QStringLiteral("Bureau"));
        QCOMPARE(f->Marge_Sup[Ooredoo]->value(), 2);
        // -90 mm is refused: saving records a message and leaves the dialog open; -4 is then
        // accepted and closes it.
        f->Marge_Sup[Mobilis]->setValue(-90);
        f->findChild<QPushButton *>(QStringLiteral("Enregistrer_Button"))->click();
        QVERIFY(f->isVisible());
        f->Marge_Sup[Mobilis]->setValue(-4);
        f->findChild<QPushButton *>(QStringLiteral("Enregistrer_Button"))->click();
    });
    // Ouvrir returns true once the dialog has saved.
    QVERIFY(m_f->Imprimantes_Form->Ouvrir());
    QCOMPARE(r.Textes.size(), 1);
    QVERIFY(r.Textes.first().contains(QStringLiteral("marge supérieure de -90 mm des contrats Mobilis")));
    // Only the accepted -4 reaches the settings file, and the Ooredoo printer written before is
    // kept.
    QCOMPARE(Lire_Reglage_Impression(m_dir->path(), Mobilis).marge_sup, -4);
    QCOMPARE(Lire_Reglage_Impression(m_dir->path(), Ooredoo).imprimante, QStringLiteral("Bureau"));
}

QTEST_MAIN(TestActivationContrat)
#include "tst_activation_contrat.moc"
