/*
 * Shows the journal copy in a table view: Colonnes_Journal picks the 13 designed columns out of
 * Transfert, gives each row its status colours and formats the number column. Delegue_Journal
 * paints every cell from those colours and draws the paid or unpaid picture in the icon column.
 * Grille_Journal wires model, proxy, delegate and fonts together, then watches the column titles.
 * Mouse presses and releases on the titles, together with the m_nousMemes guard, sort the user's
 * column moves and resizes from the program's own. Only the user's changes reach
 * Enregistrer_Disposition_Grille.
 */
#include "journal/ui/grille_journal.h"

#include "journal/disposition_journal.h"
#include "journal/transfert.h"
#include "commun/ui/disposition_grille.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Compared with each column's header Qt::UserRole data to find the icon column; it must match the
// field given to colonne() in Conception.
const QString Champ_Image = QStringLiteral("Image");

// Cells in the row's status colours; the current row keeps them, darkened and framed, so its
// status stays readable. The icon column shows the paid or unpaid picture.
class Delegue_Journal : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Status colours come from Colonnes_Journal::data, and invalid ones fall back to the palette.
    // The cell background is filled here rather than by the style, so a selected row still shows
    // its status colour, only darker.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool choisie = opt.state & QStyle::State_Selected;
        QColor fond = index.data(Qt::BackgroundRole).value<QColor>();
        if (!fond.isValid())
            fond = opt.palette.color(QPalette::Base);
        QColor texte = index.data(Qt::ForegroundRole).value<QColor>();
        if (!texte.isValid())
            texte = opt.palette.color(QPalette::Text);
        // A near-black background such as Extra's black (lightness 0) cannot get visibly darker,
        // so it becomes a fixed grey-blue instead; lighter colours are darkened by a factor of
        // 1.35.
        if (choisie)
            fond = fond.lightness() < 60 ? QColor(70, 70, 90) : fond.darker(135);
        painter->fillRect(opt.rect, fond);
        if (choisie) {
            painter->save();
            // Two-pixel dark lines across the top and bottom of each selected cell frame the whole
            // row, because every cell of it is selected.
            painter->setPen(QPen(QColor(10, 30, 90), 2));
            painter->drawLine(opt.rect.topLeft() + QPoint(0, 1), opt.rect.topRight() + QPoint(0, 1));
            painter->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
            painter->restore();
        }
        const QAbstractItemModel *m = index.model();
        // The icon column draws only a 20x20 picture, inset by 2 pixels, and returns without any
        // text; a Role_Brut value of exactly 1 means paid.
        if (m->headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString() == Champ_Image) {
            const bool payee = index.data(Transfert::Role_Brut).toInt() == 1;
            static const QPixmap paye = QIcon(QStringLiteral(":/ui/paye.png")).pixmap(20, 20);
            static const QPixmap non_paye = QIcon(QStringLiteral(":/ui/non_paye.png")).pixmap(20, 20);
            painter->drawPixmap(opt.rect.topLeft() + QPoint(2, 2), payee ? paye : non_paye);
            return;
        }
        // Selection, focus and brush are cleared so the style draws only the text, in the status
        // text colour, over the background already filled. Otherwise the style's highlight would
        // cover the status colour.
        opt.state &= ~QStyle::State_Selected;
        opt.state &= ~QStyle::State_HasFocus;
        opt.backgroundBrush = Qt::NoBrush;
        opt.palette.setColor(QPalette::Text, texte);
        opt.palette.setColor(QPalette::HighlightedText, texte);
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        else
            QStyledItemDelegate::paint(painter, opt, index);
    }
};

// Column titles are always bold and left-aligned; only the cell face, alignment and taille vary
// between columns.
Colonne_Grille colonne(const QString &champ, const QString &titre, int largeur, bool gras,
                       Qt::Alignment alignement = Qt::AlignLeft, int taille = 0)
{
    Colonne_Grille c;
    c.Champ = champ;
    c.Titre = titre;
    c.Largeur = largeur;
    c.Police.gras = gras;
    c.Police_Titre.gras = true;
    c.Alignement = alignement;
    c.Alignement_Titre = Qt::AlignLeft;
    c.Taille_Police = taille;
    return c;
}

} // namespace

// A default QColor means "keep the grid's own colour". Statuses not listed here get both colours
// invalid, so their rows look like plain rows.
Couleurs_Status Couleurs_Du_Status(Statut_Transfert status)
{
    switch (status) {
    case Statut_Transfert::En_Attente: return {QColor(255, 226, 151), QColor()};
    case Statut_Transfert::En_Cours: return {QColor(57, 128, 244), QColor(Qt::white)};
    case Statut_Transfert::Succes: return {QColor(89, 225, 213), QColor(0, 46, 140)};
    case Statut_Transfert::Echec: return {QColor(254, 63, 101), QColor()};
    case Statut_Transfert::Reception: return {QColor(157, 88, 252), QColor(Qt::white)};
    case Statut_Transfert::Manque: return {QColor(252, 70, 0), QColor(Qt::white)};
    case Statut_Transfert::Extra: return {QColor(Qt::black), QColor(50, 205, 50)};
    case Statut_Transfert::Manuelle: return {QColor(Qt::yellow), QColor()};
    default: return {};
    }
}

Colonnes_Journal::Colonnes_Journal(QObject *parent) : Colonnes_Grille(parent) {}

// Maps a field name to the Transfert column with the same name, ignoring case. Returns -1 with no
// source model, an empty name or no match, and callers skip such columns.
int Colonnes_Journal::Colonne_Source(const QString &champ) const
{
    if (!sourceModel() || champ.isEmpty())
        return -1;
    for (int c = 0; c < Transfert::Nb_Colonnes; ++c)
        if (Transfert::Nom_Champ(c).compare(champ, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant Colonnes_Journal::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        if (!index.isValid() || !sourceModel())
            return {};
        // The proxy's row number is passed straight to the source model, so the status is always
        // read from column 0 of the same row number there.
        const Statut_Transfert status = Statut_Lu(sourceModel()->index(index.row(), 0).data(Transfert::Role_Status));
        const Couleurs_Status c = Couleurs_Du_Status(status);
        const QColor &couleur = role == Qt::BackgroundRole ? c.fond : c.texte;
        return couleur.isValid() ? QVariant(couleur) : QVariant();
    }
    // Only the displayed text of the number column is reformatted by Numero_Affiche; other roles
    // keep the raw number.
    if (role == Qt::DisplayRole && index.isValid()
        && Colonnes().at(index.column()).Champ == QLatin1String("Correspondant_Num"))
        return Numero_Affiche(Colonnes_Grille::data(index, role).toString());
    return Colonnes_Grille::data(index, role);
}

QVector<Colonne_Grille> Colonnes_Journal::Conception()
{
    const Qt::Alignment centre = Qt::AlignHCenter;
    // Indexed 0 to 12 below, so Largeurs_Initiales_Journal must return at least 13 widths.
    const QList<int> l = Largeurs_Initiales_Journal();
    return {
        // User, mode and status in the regular face: with the first widths every title and the
        // usual values show whole on a 1366-pixel screen.
        colonne(QStringLiteral("Image"), QStringLiteral("Payée"), l.at(0), false),
        colonne(QStringLiteral("Nom_Du_User_Calcule"), QStringLiteral("Utilisateur"), l.at(1), false),
        colonne(QStringLiteral("Mode_Calcule"), QStringLiteral("Mode"), l.at(2), false),
        colonne(QStringLiteral("Nom_Calcule"), QStringLiteral("Client"), l.at(3), true),
        colonne(QStringLiteral("Correspondant_Num"), QStringLiteral("Numéro"), l.at(4), true, centre),
        colonne(QStringLiteral("Montant_Transfert"), QStringLiteral("Montant"), l.at(5), true),
        colonne(QStringLiteral("Date_Heure_Calcule"), QStringLiteral("Date & Heure"), l.at(6), false, centre),
        colonne(QStringLiteral("Ancien_Credit"), QStringLiteral("Crédit+Bonus Avant"), l.at(7), false),
        colonne(QStringLiteral("Nouveau_Credit"), QStringLiteral("Crédit+Bonus Après"), l.at(8), false),
        colonne(QStringLiteral("Difference_Credit"), QStringLiteral("Différence"), l.at(9), true),
        colonne(QStringLiteral("Status_Calcule"), QStringLiteral("Statut"), l.at(10), false, centre),
        colonne(QStringLiteral("Message_Transfert"), QStringLiteral("Message"), l.at(11), false, Qt::AlignLeft, 12),
        colonne(QStringLiteral("Operateur_Calcule"), QStringLiteral("Opérateur"), l.at(12), true, centre),
    };
}

Grille_Journal::Grille_Journal(Transfert &modele, const QString &dossierProgramme, QWidget *parent)
    : QTableView(parent), m_modele(modele), m_dossier(dossierProgramme)
{
    // The object name is also the key under which the column layout is written and restored.
    setObjectName(QStringLiteral("Main_DBG_Gros"));
    m_colonnes.setSourceModel(&m_modele);
    m_colonnes.Definir_Colonnes(Colonnes_Journal::Conception());
    // A narrow face where the system has one: the columns are sized for it.
    QFont cellules = font();
    // Falls back through these families in order, ending with the widget's own font.
    cellules.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans Narrow"),
                          QStringLiteral("DejaVu Sans Condensed"), cellules.family()});
    cellules.setPixelSize(14);
    QFont titres = cellules;
    titres.setPixelSize(11);
    titres.setBold(true);
    m_colonnes.Definir_Polices(cellules, titres);
    // The delegate is created after the model is set; the view owns the delegate as its parent.
    setModel(&m_colonnes);
    setItemDelegate(new Delegue_Journal(this));

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView *lignes = verticalHeader();
    lignes->setSectionResizeMode(QHeaderView::Fixed);
    lignes->setDefaultSectionSize(28);
    lignes->setMinimumSectionSize(28);
    // The row header is only 12 pixels wide and every row is fixed at 28 pixels, which leaves room
    // for the 20-pixel icon and its 2-pixel inset.
    lignes->setFixedWidth(12);
    lignes->setHighlightSections(false);

    QHeaderView *titresGrille = horizontalHeader();
    titresGrille->setSectionsMovable(true);
    titresGrille->setSectionsClickable(true);
    titresGrille->setHighlightSections(false);
    titresGrille->setStretchLastSection(true);
    titresGrille->setMinimumSectionSize(18);
    titresGrille->setDefaultSectionSize(150);
    // The title bar is 17 pixels high when the title font is shorter than 17 pixels, and 20
    // otherwise.
    titresGrille->setFixedHeight(titresGrille->fontMetrics().height() < 17 ? 17 : 20);
    titresGrille->setSortIndicatorShown(true);
    // Columns whose designed width is 0 or less keep the default section size of 150.
    for (int i = 0; i < m_colonnes.columnCount(); ++i)
        if (m_colonnes.Colonnes().at(i).Largeur > 0)
            titresGrille->resizeSection(i, m_colonnes.Colonnes().at(i).Largeur);

    // Only the user's own moves and resizes are saved: they all happen between a press and a
    // release on the titles, whereas the stretched last column follows every window resize.
    titresGrille->viewport()->installEventFilter(this);
    // A move not made by the program counts as the user's. When no button is held on the titles at
    // that moment, the layout is saved at once; otherwise the save waits for the release in
    // eventFilter.
    connect(titresGrille, &QHeaderView::sectionMoved, this, [this] {
        if (!m_nousMemes)
            m_changeParUtilisateur = true;
        if (!m_boutonEnfonce && m_changeParUtilisateur)
            Enregistrer_Disposition_Grille();
    });
    // A resize counts as the user's only while a button is held on the titles. That excludes the
    // stretched last column following a window resize.
    connect(titresGrille, &QHeaderView::sectionResized, this, [this] {
        if (!m_nousMemes && m_boutonEnfonce)
            m_changeParUtilisateur = true;
    });
    // The header gives the logical column; it is mapped through its field to the model column, and
    // nothing is emitted for columns with no source.
    connect(titresGrille, &QHeaderView::sectionClicked, this, [this](int logique) {
        const int source = m_colonnes.Colonne_Source(m_colonnes.Colonnes().at(logique).Champ);
        if (source >= 0)
            Q_EMIT Titre_Clique(source);
    });
}

bool Grille_Journal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()) {
        // A double-click also starts a press, so a resize or move that follows it is counted.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            m_boutonEnfonce = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_boutonEnfonce = false;
            if (m_changeParUtilisateur) {
                // After the header has finished its own handling of the release.
                QMetaObject::invokeMethod(this, &Grille_Journal::Enregistrer_Disposition_Grille, Qt::QueuedConnection);
            }
        }
    }
    // The event is passed on, so the header still handles the press itself.
    return QTableView::eventFilter(watched, event);
}

int Grille_Journal::Rangee_Courante() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Grille_Journal::Aller_A_La_Rangee(int rangee)
{
    // An out-of-range row, including -1, clears the current index instead of failing.
    if (rangee < 0 || rangee >= m_colonnes.rowCount()) {
        setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex i = m_colonnes.index(rangee, 0);
    setCurrentIndex(i);
    scrollTo(i);
}

void Grille_Journal::Restaurer_Disposition_Grille()
{
    // m_nousMemes stays true while the layout is restored and the icon column resized, so the
    // header signals those steps raise are not taken for the user's. The flag is cleared at the
    // end to drop anything set before.
    m_nousMemes = true;
    Ecrire_Disposition_Initiale_Journal(m_dossier, objectName());
    Restaurer_Disposition(*this, m_dossier);
    Forcer_Colonne_Image();
    m_nousMemes = false;
    m_changeParUtilisateur = false;
}

void Grille_Journal::Enregistrer_Disposition_Grille()
{
    // The flag is cleared before saving, so a change arriving during the save is counted again.
    // The guard keeps the icon column's forced resize from counting as the user's.
    m_changeParUtilisateur = false;
    m_nousMemes = true;
    Enregistrer_Disposition(*this, m_dossier);
    Forcer_Colonne_Image();
    m_nousMemes = false;
}

void Grille_Journal::Forcer_Colonne_Image()
{
    const int position = m_colonnes.Position_Du_Champ(QStringLiteral("Image"));
    // Resizes only when the width differs, so no sectionResized signal is raised for nothing.
    if (position >= 0 && horizontalHeader()->sectionSize(position) != Largeur_Colonne_Image)
        horizontalHeader()->resizeSection(position, Largeur_Colonne_Image);
}

void Grille_Journal::Montrer_Index()
{
    // Expects an index name with a suffix after its last underscore, such as "X_DESC": desc
    // becomes true and nom becomes "X". Any other suffix means ascending. With no underscore at
    // all, left(-1) keeps the whole name.
    const QString index = m_modele.Index();
    const bool desc = index.endsWith(QLatin1String("_DESC"));
    const QString nom = index.left(index.lastIndexOf(QLatin1Char('_')));
    for (int i = 0; i < m_colonnes.columnCount(); ++i) {
        const int source = m_colonnes.Colonne_Source(m_colonnes.Colonnes().at(i).Champ);
        if (source >= 0 && Transfert::Nom_Index_Colonne(source) == nom) {
            horizontalHeader()->setSortIndicator(i, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
            return;
        }
    }
    // No displayed column shows the index's field, so the sort indicator is hidden.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}
