/*
 * Builds the widgets shared by the account windows and keeps a grid's column layout. Small helpers
 * create buttons, bold titles and read-only grids that select one row at a time. The payments grid
 * stores each payment's id and raw amount on its first cell, and Versement_Choisi reads them back.
 * Grille_Comptes puts a model behind a Colonnes_Grille proxy in a view. Suivi_Disposition, owned
 * by that view, restores the layout once and then saves it after a move or resize made with the
 * mouse. Creer_Champs_Nom_Credit lays out the fixed name-and-debt form.
 */
#include "accounts/ui/elements_comptes.h"

#include "accounts/comptes_clients.h"
#include "accounts/montant_compte.h"
#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "commun/ui/majuscules.h"
#include "commun/ui/champ_montant.h"
#include "commun/ui/colonnes_grille.h"
#include "commun/ui/disposition_grille.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

namespace {
// These item roles keep the payment id and the unformatted amount on the Utilisateur cell, so
// reading the chosen payment never has to parse the displayed text.
enum Role { Role_ID = Qt::UserRole + 1, Role_Montant };
}

QPushButton *Bouton_Compte(const QString &nom, const QString &texte, QWidget *parent)
{
    auto *b = new QPushButton(texte, parent);
    b->setObjectName(nom);
    // With auto-default off, Enter in a field of the dialog never presses this button.
    b->setAutoDefault(false);
    return b;
}

QLabel *Titre_Compte(const QString &texte, int taille, QWidget *parent)
{
    auto *l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setPixelSize(taille);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QTableWidget *Grille_Simple(const QString &nom, const QStringList &titres, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(titres.size()), parent);
    g->setObjectName(nom);
    g->setHorizontalHeaderLabels(titres);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QString Date_Heure_Affichee(const QString &horodatage)
{
    // Stored as "dd/MM/yyyy HH:mm:ss:zzz"; the clerk reads the time to the second.
    static const QRegularExpression millisecondes(QStringLiteral("^(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d):\\d+$"));
    // The capture is taken from the trimmed text, but when the pattern does not match, the text
    // comes back exactly as given, surrounding spaces included.
    const QRegularExpressionMatch m = millisecondes.match(horodatage.trimmed());
    return m.hasMatch() ? m.captured(1) : horodatage;
}

QTableWidget *Grille_Versements(QWidget *parent)
{
    QTableWidget *g = Grille_Simple(QStringLiteral("Versements_Grid"),
                                    {QStringLiteral("Utilisateur"), QStringLiteral("Montant"), QStringLiteral("Date et heure")},
                                    parent);
    g->setColumnWidth(0, 160);
    g->setColumnWidth(1, 140);
    return g;
}

void Remplir_Versements(QTableWidget &grille, const QVector<Versement_Client> &versements)
{
    // The row count is set once and every row is then filled; an empty list leaves zero rows and
    // no current cell.
    grille.setRowCount(int(versements.size()));
    for (int r = 0; r < versements.size(); ++r) {
        const Versement_Client &v = versements.at(r);
        auto *user = new QTableWidgetItem(v.User);
        user->setData(Role_ID, v.Versement_ID);
        user->setData(Role_Montant, v.Montant);
        grille.setItem(r, 0, user);
        auto *montant = new QTableWidgetItem(Formater_Montant_Compte(v.Montant));
        montant->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grille.setItem(r, 1, montant);
        grille.setItem(r, 2, new QTableWidgetItem(Date_Heure_Affichee(v.DateHeure)));
    }
    // The last payment is the current one.
    if (!versements.isEmpty())
        grille.setCurrentCell(int(versements.size()) - 1, 0);
}

int Versement_Choisi(const QTableWidget &grille, double *montant)
{
    const int r = grille.currentRow();
    // When there is no current row or its first cell is missing, the result is 0 and *montant is
    // left untouched, so callers set a default first.
    QTableWidgetItem *item = r >= 0 ? grille.item(r, 0) : nullptr;
    if (!item)
        return 0;
    if (montant)
        *montant = item->data(Role_Montant).toDouble();
    return item->data(Role_ID).toInt();
}

QTableView *Grille_Comptes(const QString &nom, Colonnes_Grille *colonnes, QAbstractItemModel *modele, QWidget *parent)
{
    // The source model is attached before the columns are defined. The widths loop below reads the
    // proxy's columnCount and its Colonnes() list together, so the two must agree.
    colonnes->setSourceModel(modele);
    Colonne_Grille colNom;
    colNom.Champ = QStringLiteral("Nom");
    colNom.Titre = QStringLiteral("Nom");
    colNom.Police_Titre.gras = true;
    colNom.Largeur = 230;
    Colonne_Grille credit;
    credit.Champ = QStringLiteral("Credit");
    credit.Titre = QStringLiteral("Dette");
    credit.Largeur = 130;
    colonnes->Definir_Colonnes({colNom, credit});
    auto *g = new QTableView(parent);
    g->setObjectName(nom);
    g->setModel(colonnes);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    // Word wrap is off because that keeps a long name on one line.
    g->setWordWrap(false); // a long name is cut on one line, never split over two
    g->verticalHeader()->hide();
    // With this policy the view emits customContextMenuRequested, which Fenetre_Compte::Creer_Menu
    // turns into its pop-up menu.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView *titres = g->horizontalHeader();
    // Users can drag columns into a new order; sectionMoved then marks the layout as changed for
    // Suivi_Disposition.
    titres->setSectionsMovable(true);
    for (int i = 0; i < colonnes->columnCount(); ++i)
        titres->resizeSection(i, colonnes->Colonnes().at(i).Largeur);
    return g;
}

// The watcher is parented to the grid, so it is destroyed with it.
Suivi_Disposition::Suivi_Disposition(QTableView *grille, const QString &dossierProgramme)
    : QObject(grille)
    , m_grille(grille)
    , m_dossier(dossierProgramme)
{
    QHeaderView *titres = grille->horizontalHeader();
    // Mouse events on the column titles arrive at the header's viewport, so filtering there shows
    // when a button is held over the titles.
    titres->viewport()->installEventFilter(this);
    connect(titres, &QHeaderView::sectionMoved, this, [this] {
        if (!m_restauration)
            m_changee = true;
    });
    // Only a resize made with the mouse is the user's: restoring and fitting also resize.
    connect(titres, &QHeaderView::sectionResized, this, [this] {
        if (!m_restauration && m_boutonTitres)
            m_changee = true;
    });
    // Until a layout was saved the designed widths stand (a restore would make them all 100).
    m_restauration = true;
    // The section is looked up under the grid's objectName; an empty section means no layout was
    // saved yet.
    if (!IniFile(m_dossier, Fichiers_Ini::DBGrid_Gros).readSection(grille->objectName()).isEmpty())
        Restaurer_Disposition(*grille, m_dossier);
    // The flag covers only the restore itself; moves and resizes after this point count as the
    // user's.
    m_restauration = false;
}

bool Suivi_Disposition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        m_boutonTitres = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_boutonTitres = false;
        // Saving waits for the event loop, so a resize that the release itself triggers is
        // finished first. m_changee is cleared inside the callback, just before the write.
        if (m_changee)
            QTimer::singleShot(0, this, [this] {
                m_changee = false;
                Enregistrer_Disposition(*m_grille, m_dossier);
            });
    }
    return QObject::eventFilter(watched, event);
}

Champs_Nom_Credit Creer_Champs_Nom_Credit(QWidget *fenetre, const QString &etiquetteNom, const QString &nomChamp,
                                          int largeurNom)
{
    // Every child below is placed with absolute coordinates inside this fixed size, so the
    // caller's largeurNom must fit within it.
    fenetre->setFixedSize(377, 176);
    fenetre->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    fenetre->setAutoFillBackground(true);
    QPalette pal = fenetre->palette();
    pal.setColor(QPalette::Window, Qt::white);
    fenetre->setPalette(pal);

    Champs_Nom_Credit c;
    auto *nom = new QLabel(etiquetteNom, fenetre);
    nom->setGeometry(4, 6, 200, 18);
    c.Nom = new QLineEdit(fenetre);
    c.Nom->setObjectName(nomChamp);
    c.Nom->setMaxLength(Longueur_Nom_Client); // the sub-resellers' names have the same length
    c.Nom->setGeometry(6, 26, largeurNom, 28);
    QFont gras = c.Nom->font();
    gras.setBold(true);
    gras.setPixelSize(16);
    c.Nom->setFont(gras);
    Forcer_Majuscules(c.Nom);

    auto *credit = new QLabel(QStringLiteral("  Dette"), fenetre);
    credit->setGeometry(4, 62, 200, 18);
    // The debt is given the same bold font as the name field.
    c.Credit = new Champ_Montant(fenetre);
    c.Credit->setObjectName(QStringLiteral("Montant_Edit"));
    c.Credit->setGeometry(6, 82, 200, 30);
    c.Credit->setFont(gras);
    // A debt keeps its decimals, may exceed a million and may be negative (paid in advance).
    c.Credit->setDecimals(2);
    c.Credit->setRange(-1e12, 1e12);

    c.Enregistrer = Bouton_Compte(QStringLiteral("Enregistrer_Button"), QStringLiteral("Enregistrer"), fenetre);
    c.Enregistrer->setGeometry(190, 134, 88, 30);
    c.Annuler = Bouton_Compte(QStringLiteral("Annuler_Button"), QStringLiteral("Annuler"), fenetre);
    c.Annuler->setGeometry(282, 134, 88, 30);
    return c;
}

bool Credit_Change(const Champ_Montant &champ, double initial)
{
    // The comparison uses the field's own text round trip. For example, with 2 decimals an initial
    // 10.004 is shown as 10.00 and parses back to 10.00, which equals the untouched value, so no
    // change is reported. A direct comparison with 10.004 would report one.
    return champ.value() != champ.valueFromText(champ.textFromValue(initial));
}
