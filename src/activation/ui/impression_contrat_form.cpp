/*
 * Builds the contract dialog's fields, keeps them in a table by name and turns them into a
 * Donnees_Contrat for printing. m_boutique is filled only by Remettre_Tous_A_Zero, and every print
 * uses whatever it last read. Imprimer, Apercu and the PDF button each settle a contract type
 * through type_a_imprimer (0 stops them), then go through imprimer_sur. imprimer_sur checks the
 * saved margins, builds the lines from the fields, the shop and today's date, and hands them to
 * Imprimer_Contrat. m_operateur selects the margins, the printer, the orientation and the form for
 * every path.
 */
#include "activation/ui/impression_contrat_form.h"

#include "activation/textes_activation.h"
#include "activation/ui/champ_masque.h"
#include "activation/ui/impression_contrat.h"
#include "activation/ui/imprimantes_contrat_form.h"
#include "activation/ui/mod_imp_mobilis_form.h"

#include <QDate>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Field stems and their on-screen labels, in display order. Each stem gives one field per person,
// so "Tel" becomes Tel_Client_Edit and Tel_Acheteur_Edit.
const char *const Personne[][2] = {
    {"Nom", "Nom"},
    {"Prenom", "Prénom"},
    {"Date_Naissance", "Né(e) le"},
    {"Lieu_Naissance", "à"},
    {"Nationalite", "Nationalité"},
    {"Adresse", "Adresse"},
    {"Commune", "Commune"},
    {"Wilaya", "Wilaya"},
    {"CodePostal", "Code postal"},
    {"Tel", "Tel."},
    {"Profession", "Profession"},
    {"Type_Piece", "Type de la pièce"},
    {"NPiece", "N° de la pièce"},
    {"Deliv_Le", "Délivré(e) le"},
    {"Deliv_Par", "Par"},
};

QString nom_champ(const char *champ, const QString &personne)
{
    // The same pattern builds the caption keys in impression_contrat.cpp, so the printed texts and
    // the drawn boxes share names.
    return QString::fromLatin1(champ) + QLatin1Char('_') + personne + QStringLiteral("_Edit");
}

} // namespace

TImpression_Contrat_Form::TImpression_Contrat_Form(QSqlDatabase db, const QString &dossier_programme, bool mode_test,
                                                   QWidget *parent)
    : QDialog(parent), m_db(db), m_dossier(dossier_programme), m_mode_test(mode_test)
{
    setObjectName(QStringLiteral("Impression_Contrat_Form"));
    setWindowTitle(QStringLiteral("Impression contrat"));

    Etat_Activation_Label = new QLabel(this);
    Etat_Activation_Label->setObjectName(QStringLiteral("Etat_Activation_Label"));
    Etat_Activation_Label->setWordWrap(true);
    Etat_Activation_Label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #1b5e20; }"));
    Etat_Activation_Label->hide();

    auto *sim = new QGroupBox(QStringLiteral("Carte SIM / Terminal / Clé"), this);
    auto *fs = new QFormLayout(sim);
    QLineEdit *numeros = creer(QStringLiteral("Numeros_Edit"));
    // A masked field's text() keeps the mask's literal characters even when nothing was typed;
    // Donnees deals with that.
    numeros->setInputMask(Masque_Numero);
    Curseur_Au_Debut_Si_Vide(numeros);
    fs->addRow(QStringLiteral("N° d'appel"), numeros);
    fs->addRow(QStringLiteral("N° de série"), creer(QStringLiteral("N_Serie_Edit")));
    fs->addRow(QStringLiteral("N° carte SIM"), creer(QStringLiteral("N_SIM_Edit")));
    fs->addRow(QStringLiteral("IMEI"), creer(QStringLiteral("IMEI_Edit")));

    auto groupe = [this](const QString &titre, const QString &personne) {
        auto *g = new QGroupBox(titre, this);
        auto *f = new QFormLayout(g);
        for (const auto &c : Personne) {
            QLineEdit *e = creer(nom_champ(c[0], personne));
            // Stems are matched by exact text, so renaming an entry in Personne silently drops its
            // limit or hint.
            if (QLatin1String(c[0]) == QLatin1String("Tel"))
                e->setMaxLength(18);
            // The date fields get only a hint; nothing here checks their format.
            if (QLatin1String(c[0]).endsWith(QLatin1String("Date_Naissance")) || QLatin1String(c[0]) == QLatin1String("Deliv_Le"))
                e->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
            // The labels hold accented characters, so they are read as UTF-8.
            f->addRow(QString::fromUtf8(c[1]), e);
        }
        return g;
    };
    QGroupBox *client = groupe(QStringLiteral("Client / Titulaire du contrat / Utilisateur"), QStringLiteral("Client"));
    QGroupBox *acheteur = groupe(QStringLiteral("Acheteur / Mandataire / Tuteur légal"), QStringLiteral("Acheteur"));
    // The client's surname and first name cannot be typed; they change only through Definir.
    Champ(QStringLiteral("Nom_Client_Edit"))->setReadOnly(true);
    Champ(QStringLiteral("Prenom_Client_Edit"))->setReadOnly(true);

    auto bouton = [this](const QString &nom, const QString &texte) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(nom);
        // With auto-default off, Enter in a field does not press a button such as "Imprimer
        // contrat".
        b->setAutoDefault(false);
        return b;
    };
    Button1 = bouton(QStringLiteral("Button1"), QStringLiteral("Imprimer contrat"));
    Apercu_Button = bouton(QStringLiteral("Apercu_Button"), QStringLiteral("Aperçu"));
    PDF_Button = bouton(QStringLiteral("PDF_Button"), QStringLiteral("PDF..."));
    Imprimantes_Button = bouton(QStringLiteral("Imprimantes_Button"), QStringLiteral("Imprimantes..."));
    Fermer_Button = bouton(QStringLiteral("Fermer_Button"), QStringLiteral("Fermer"));
    Remplir_Button = bouton(QStringLiteral("Remplir_Button"), QStringLiteral("Remplir"));
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(Remplir_Button);
    boutons->addWidget(Imprimantes_Button);
    boutons->addStretch();
    boutons->addWidget(Apercu_Button);
    boutons->addWidget(PDF_Button);
    boutons->addWidget(Button1);
    boutons->addWidget(Fermer_Button);

    auto *personnes = new QHBoxLayout;
    personnes->addWidget(client);
    personnes->addWidget(acheteur);
    auto *l = new QVBoxLayout(this);
    l->addWidget(Etat_Activation_Label);
    l->addWidget(sim);
    l->addLayout(personnes);
    l->addLayout(boutons);

    // Both sub-dialogs are created once, owned by this window, and reused on each click.
    Mod_Imp_Mobilis_Form = new TMod_Imp_Mobilis_Form(this);
    Imprimantes_Form = new TImprimantes_Contrat_Form(m_dossier, this);
    connect(Button1, &QPushButton::clicked, this, &TImpression_Contrat_Form::Imprimer);
    connect(Apercu_Button, &QPushButton::clicked, this, &TImpression_Contrat_Form::Apercu);
    connect(PDF_Button, &QPushButton::clicked, this, [this] {
        // The type is asked before the file name, and it is passed on so that Imprimer_PDF does
        // not ask a second time.
        const int type = type_a_imprimer();
        if (type == 0)
            return;
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Contrat en PDF"), QString(),
                                                       QStringLiteral("PDF (*.pdf)"));
        // Adds the extension when it is missing: "contrat" becomes "contrat.pdf", while "X.PDF" is
        // kept as it is.
        if (!f.isEmpty())
            Imprimer_PDF(f.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? f : f + QStringLiteral(".pdf"), type);
    });
    connect(Imprimantes_Button, &QPushButton::clicked, Imprimantes_Form, &TImprimantes_Contrat_Form::Ouvrir);
    connect(Fermer_Button, &QPushButton::clicked, this, &QDialog::close);
    connect(Remplir_Button, &QPushButton::clicked, this, &TImpression_Contrat_Form::remplir);
    // The sample-data button exists only in test mode.
    Remplir_Button->setVisible(m_mode_test);
}

QLineEdit *TImpression_Contrat_Form::creer(const QString &nom)
{
    auto *e = new QLineEdit(this);
    // The object name is also the key, so a duplicate name would replace the earlier field in
    // m_champs.
    e->setObjectName(nom);
    m_champs.insert(nom, e);
    return e;
}

void TImpression_Contrat_Form::Definir(const QString &nom, const QString &texte)
{
    // Unknown names are ignored.
    if (QLineEdit *e = Champ(nom))
        e->setText(texte);
}

Donnees_Contrat TImpression_Contrat_Form::Donnees() const
{
    Donnees_Contrat d;
    for (auto it = m_champs.cbegin(); it != m_champs.cend(); ++it) {
        QString t = it.value()->text();
        // An untouched call-number field holds only mask separators; it is blanked so the contract
        // prints nothing there. Every value is trimmed.
        if (it.key() == QLatin1String("Numeros_Edit") && Numero_Sans_Separateurs(t).isEmpty())
            t.clear();
        d.insert(it.key(), t.trimmed());
    }
    return d;
}

void TImpression_Contrat_Form::Remettre_Tous_A_Zero()
{
    QString erreur;
    // A failed shop read is reported, but the reset goes on with whatever m_boutique then holds.
    if (!Lire_Boutique_Contrat(m_db, &m_boutique, &erreur))
        QMessageBox::critical(parentWidget(), windowTitle(), erreur);
    for (QLineEdit *e : std::as_const(m_champs))
        e->clear();
    // Client defaults come from the shop: nationality, commune, wilaya name and postal code.
    Definir(QStringLiteral("Nationalite_Client_Edit"), QStringLiteral("Algérienne"));
    Definir(QStringLiteral("Commune_Client_Edit"), m_boutique.Ville);
    Definir(QStringLiteral("Wilaya_Client_Edit"), Nom_Wilaya(m_boutique.Wilaya_ID));
    Definir(QStringLiteral("CodePostal_Client_Edit"), m_boutique.Postal_Code);
    // With no operator set, Imprimer, Apercu and Imprimer_PDF do nothing until Definir_Operateur
    // is called.
    m_operateur = Aucun_Operateur;
    Definir_Etat_Activation(QString());
}

void TImpression_Contrat_Form::Definir_Etat_Activation(const QString &texte)
{
    Etat_Activation_Label->setText(texte);
    Etat_Activation_Label->setVisible(!texte.isEmpty());
}

void TImpression_Contrat_Form::Montrer(bool modal)
{
    Remplir_Button->setVisible(m_mode_test);
    // Hiding first lets the new modality take effect, since Qt applies window modality when a
    // window is shown.
    if (isVisible())
        hide();
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
}

int TImpression_Contrat_Form::type_a_imprimer()
{
    // Djezzy and Ooredoo have one form, type 1; for Mobilis the user picks the form, and a 0 from
    // that dialog stops printing.
    switch (m_operateur) {
    case Djezzy:
    case Ooredoo:
        return 1;
    case Mobilis:
        return Mod_Imp_Mobilis_Form->Demander();
    default:
        return 0;
    }
}

bool TImpression_Contrat_Form::imprimer_sur(QPrinter &imprimante, int type)
{
    // Margins are read and checked on every print, preview paint and PDF; a refusal shows its text
    // and nothing is drawn.
    const Reglage_Impression r = Lire_Reglage_Impression(m_dossier, m_operateur);
    const QString refus = Refus_Marges(m_operateur, r.marge_sup, r.marge_gau);
    if (!refus.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refus);
        return false;
    }
    const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QString erreur;
    // The lines come from the current fields, the shop record and today's date as dd/MM/yyyy.
    if (!Imprimer_Contrat(imprimante, m_operateur, type, Lignes_Contrat(m_operateur, type, Donnees(), m_boutique, aujourdhui),
                          r, &erreur)) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Le contrat n'a pas été imprimé: ") + erreur);
        return false;
    }
    return true;
}

void TImpression_Contrat_Form::Imprimer()
{
    // Only the three operators can be printed; any other value returns silently.
    if (m_operateur != Djezzy && m_operateur != Mobilis && m_operateur != Ooredoo)
        return;
    const QString nom = Lire_Reglage_Impression(m_dossier, m_operateur).imprimante;
    // An empty name gives a null QPrinterInfo without a lookup. Both a missing and an uninstalled
    // printer lead to a message and the printer settings, never to the default printer.
    const QPrinterInfo info = nom.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(nom);
    if (info.isNull()) {
        const QString contrat = QStringLiteral("des contrats ") + Nom_Operateur(m_operateur);
        QMessageBox::warning(this, windowTitle(),
                             nom.isEmpty()
                                 ? QStringLiteral("Aucune imprimante n'est choisie pour l'impression %1: choisissez-la.")
                                       .arg(contrat)
                                 : QStringLiteral("L'imprimante \"%1\" %2 n'est pas installée: choisissez-en une.")
                                       .arg(nom, contrat));
        Imprimantes_Form->Ouvrir();
        return;
    }
    // The printer is checked before the type, so a missing printer is reported before any Mobilis
    // question.
    const int type = type_a_imprimer();
    if (type == 0)
        return;
    // HighResolution uses the printer's own resolution, which Imprimer_Contrat's millimetre
    // conversion relies on. The result is ignored because imprimer_sur has already shown any
    // message.
    QPrinter imprimante(info, QPrinter::HighResolution);
    imprimante.setDocName(QStringLiteral("Contrat ") + Nom_Operateur(m_operateur));
    imprimer_sur(imprimante, type);
}

bool TImpression_Contrat_Form::Imprimer_PDF(const QString &fichier, int type)
{
    if (m_operateur != Djezzy && m_operateur != Mobilis && m_operateur != Ooredoo)
        return false;
    // A type of 0 means "ask". The function returns false for an unsupported operator, a cancelled
    // type, or a refused or failed print.
    if (type == 0)
        type = type_a_imprimer();
    if (type == 0)
        return false;
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(fichier);
    return imprimer_sur(imprimante, type);
}

void TImpression_Contrat_Form::Apercu()
{
    if (m_operateur != Djezzy && m_operateur != Mobilis && m_operateur != Ooredoo)
        return;
    const int type = type_a_imprimer();
    if (type == 0)
        return;
    const QString nom = Lire_Reglage_Impression(m_dossier, m_operateur).imprimante;
    const QPrinterInfo info = QPrinterInfo::printerInfo(nom);
    QPrinter imprimante(QPrinter::HighResolution);
    // When the saved printer is not installed, the preview renders for PDF output instead.
    if (!info.isNull())
        imprimante.setPrinterName(info.printerName());
    else
        imprimante.setOutputFormat(QPrinter::PdfFormat);
    // The orientation is set before the preview opens; Imprimer_Contrat sets it again on each
    // paint.
    imprimante.setPageOrientation(m_operateur == Mobilis ? QPageLayout::Portrait : QPageLayout::Landscape);
    QPrintPreviewDialog apercu(&imprimante, this);
    apercu.setObjectName(QStringLiteral("Apercu_Contrat"));
    // Within the screen (a small laptop screen included), not the preview's own large default.
    if (QScreen *ecran = screen()) {
        const QRect zone = ecran->availableGeometry();
        // 80 % of the width and 90 % of the height, centred: on a 1366 × 728 area that gives 1092
        // × 655.
        apercu.resize(zone.width() * 8 / 10, zone.height() * 9 / 10);
        apercu.move(zone.center() - apercu.rect().center());
    }
    // The preview may repaint several times; each repaint redraws with the captured type, so the
    // Mobilis question is not repeated.
    connect(&apercu, &QPrintPreviewDialog::paintRequested, this, [this, type](QPrinter *p) { imprimer_sur(*p, type); });
    apercu.exec();
}

void TImpression_Contrat_Form::remplir()
{
    // Sample values for test mode; only the listed fields change, and the others keep their
    // contents.
    const QList<QPair<QString, QString>> exemple{
        {QStringLiteral("Numeros_Edit"), QStringLiteral("0661234567")},
        {QStringLiteral("N_Serie_Edit"), QStringLiteral("8921303123456789")},
        {QStringLiteral("N_SIM_Edit"), QStringLiteral("8921303000000001")},
        {QStringLiteral("IMEI_Edit"), QStringLiteral("356938035643809")},
        {QStringLiteral("Date_Naissance_Client_Edit"), QStringLiteral("12/03/1985")},
        {QStringLiteral("Lieu_Naissance_Client_Edit"), QStringLiteral("BLIDA")},
        {QStringLiteral("Adresse_Client_Edit"), QStringLiteral("12 RUE DES FRERES BOUADOU")},
        {QStringLiteral("Tel_Client_Edit"), QStringLiteral("0550 11 22 33")},
        {QStringLiteral("Profession_Client_Edit"), QStringLiteral("COMMERCANT")},
        {QStringLiteral("NPiece_Client_Edit"), QStringLiteral("109876543")},
        {QStringLiteral("Deliv_Le_Client_Edit"), QStringLiteral("05/06/2018")},
        {QStringLiteral("Deliv_Par_Client_Edit"), QStringLiteral("DAIRA DE BLIDA")},
        {QStringLiteral("Nom_Acheteur_Edit"), QStringLiteral("HAMDI")},
        {QStringLiteral("Prenom_Acheteur_Edit"), QStringLiteral("NADIA")},
        {QStringLiteral("Date_Naissance_Acheteur_Edit"), QStringLiteral("01/01/1960")},
        {QStringLiteral("Lieu_Naissance_Acheteur_Edit"), QStringLiteral("MEDEA")},
        {QStringLiteral("Nationalite_Acheteur_Edit"), QStringLiteral("Algérienne")},
        {QStringLiteral("NPiece_Acheteur_Edit"), QStringLiteral("100200300")},
    };
    for (const auto &c : exemple)
        Definir(c.first, c.second);
}
