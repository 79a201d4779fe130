/*
 * Implements the column proxy: proxy column i shows source column m_source[i], found by matching
 * its Champ against the source's horizontal header names, with fonts and alignments precomputed
 * per position. Recalculer rebuilds those per-position vectors and must run whenever the columns,
 * the fonts or the source's columns change. Callers either wrap it in a model reset or follow it
 * with headerDataChanged, so that views pick up the change. Rows pass through one to one, so the
 * source's row signals are forwarded with the same row numbers. Layout changes are carried over by
 * pairing each persistent proxy index with a source index at column 0 of its row.
 */
#include "commun/ui/colonnes_grille.h"

// One character per style in a fixed order, '1' for on and '0' for off: bold with underline gives
// "1010".
QString Style_Police::Texte() const
{
    auto c = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
    return QString() + c(gras) + c(italique) + c(souligne) + c(barre);
}

Style_Police Style_Police::Depuis_Texte(const QString &texte)
{
    // Position i counts as on only when it exists and holds '1', so "1" alone means bold with the
    // other three off.
    auto bit = [&](int i) { return texte.size() > i && texte.at(i) == QLatin1Char('1'); };
    Style_Police s;
    s.gras = bit(0);
    s.italique = bit(1);
    s.souligne = bit(2);
    s.barre = bit(3);
    return s;
}

void Style_Police::Appliquer(QFont &police) const
{
    police.setBold(gras);
    police.setItalic(italique);
    police.setUnderline(souligne);
    police.setStrikeOut(barre);
}

Colonnes_Grille::Colonnes_Grille(QObject *parent) : QAbstractProxyModel(parent) {}

// The whole swap sits inside one reset. Old connections are dropped first so the previous source
// can no longer drive this model's begin/end calls, and Recalculer runs against the new source
// before endResetModel.
void Colonnes_Grille::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    for (const auto &c : std::as_const(m_connexions))
        disconnect(c);
    m_connexions.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        m_connexions << connect(source, &QAbstractItemModel::dataChanged, this, &Colonnes_Grille::sourceDataChanged);
        // A source reset is forwarded as a begin/end pair around Recalculer, because the header
        // names the columns resolve against may have changed.
        m_connexions << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        m_connexions << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            Recalculer();
            endResetModel();
        });
        // Row signals are forwarded with the same numbers and a root parent, which holds because
        // proxy row r is source row r in a flat table.
        m_connexions << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        m_connexions << connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        m_connexions << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        m_connexions << connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        m_connexions << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                                [this](const QModelIndex &, int first, int last, const QModelIndex &, int dest) {
                                    beginMoveRows({}, first, last, {}, dest);
                                });
        m_connexions << connect(source, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
        m_connexions << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                &Colonnes_Grille::sourceLayoutAboutToBeChanged);
        m_connexions << connect(source, &QAbstractItemModel::layoutChanged, this, &Colonnes_Grille::sourceLayoutChanged);
        // Columns of the source appear or go: the field names may now resolve differently.
        auto colonnes = [this] {
            beginResetModel();
            Recalculer();
            endResetModel();
        };
        m_connexions << connect(source, &QAbstractItemModel::columnsInserted, this, colonnes);
        m_connexions << connect(source, &QAbstractItemModel::columnsRemoved, this, colonnes);
        // Only horizontal header changes matter: new names can move a field to another source
        // column, so every position's header is announced as changed after Recalculer.
        m_connexions << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                [this](Qt::Orientation o, int, int) {
                                    if (o == Qt::Horizontal) {
                                        Recalculer();
                                        if (!m_colonnes.isEmpty())
                                            Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_colonnes.size()) - 1);
                                    }
                                });
    }
    Recalculer();
    endResetModel();
}

// m_conception keeps the designed columns, which layout restoring consults for present titles and
// for fields the source lacks. m_colonnes is the working copy that Modifier_Colonne changes.
void Colonnes_Grille::Definir_Colonnes(const QVector<Colonne_Grille> &colonnes)
{
    beginResetModel();
    m_conception = colonnes;
    m_colonnes = colonnes;
    Recalculer();
    endResetModel();
}

// Out-of-range positions are ignored. Header data for the position is always announced.
void Colonnes_Grille::Modifier_Colonne(int position, const Colonne_Grille &colonne)
{
    if (position < 0 || position >= m_colonnes.size())
        return;
    const bool champChange = m_colonnes[position].Champ != colonne.Champ;
    m_colonnes[position] = colonne;
    Recalculer();
    Q_EMIT headerDataChanged(Qt::Horizontal, position, position);
    const int n = rowCount();
    // dataChanged for the column's rows 0 to n-1 is sent only when the field is unchanged and
    // there is at least one row; with no rows, index() would give invalid corners.
    if (champChange || n == 0)
        return;
    Q_EMIT dataChanged(index(0, position), index(n - 1, position));
}

void Colonnes_Grille::Definir_Polices(const QFont &cellules, const QFont &titres)
{
    m_policeCellules = cellules;
    m_policeTitres = titres;
    Recalculer();
    if (!m_colonnes.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_colonnes.size()) - 1);
}

// Linear, case-insensitive search over the source columns. The UserRole name is used when the
// source gives one; the display text is read only when it does not. The first match wins if two
// columns share a name, and an empty field never matches.
int Colonnes_Grille::Colonne_Source(const QString &champ) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source || champ.isEmpty())
        return -1;
    const int n = source->columnCount();
    for (int c = 0; c < n; ++c) {
        QVariant nom = source->headerData(c, Qt::Horizontal, Qt::UserRole);
        if (!nom.isValid())
            nom = source->headerData(c, Qt::Horizontal, Qt::DisplayRole);
        if (nom.toString().compare(champ, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Searches the working columns, so it gives the current position; the first match wins on
// duplicates.
int Colonnes_Grille::Position_Du_Champ(const QString &champ) const
{
    for (int i = 0; i < m_colonnes.size(); ++i)
        if (m_colonnes[i].Champ.compare(champ, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Resizes the three per-position vectors to the column count so data() and headerData() can index
// them by any valid column. A cell font is the base font, then the column's pixel size when
// positive, then its styles: a 12 px base with Taille_Police 14 and Police "1000" gives a 14 px
// bold font. Title fonts take the styles only, never a size.
void Colonnes_Grille::Recalculer()
{
    const int n = int(m_colonnes.size());
    m_source.resize(n);
    m_polices.resize(n);
    m_policesTitre.resize(n);
    for (int i = 0; i < n; ++i) {
        const Colonne_Grille &c = m_colonnes[i];
        m_source[i] = Colonne_Source(c.Champ);
        QFont f = m_policeCellules;
        if (c.Taille_Police > 0)
            f.setPixelSize(c.Taille_Police);
        c.Police.Appliquer(f);
        m_polices[i] = f;
        QFont t = m_policeTitres;
        c.Police_Titre.Appliquer(t);
        m_policesTitre[i] = t;
    }
}

QModelIndex Colonnes_Grille::index(int row, int column, const QModelIndex &parent) const
{
    // Any valid parent gives an invalid index, so the proxy stays a flat table; rows are bounded
    // by the source's row count.
    if (parent.isValid() || row < 0 || column < 0 || column >= m_colonnes.size() || row >= rowCount())
        return {};
    return createIndex(row, column);
}

QModelIndex Colonnes_Grille::parent(const QModelIndex &) const
{
    return {};
}

int Colonnes_Grille::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->rowCount();
}

int Colonnes_Grille::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colonnes.size());
}

QModelIndex Colonnes_Grille::mapToSource(const QModelIndex &proxyIndex) const
{
    // A position whose field the source lacks has m_source -1 and maps to no source index, which
    // is what leaves such cells empty.
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.column() >= m_source.size())
        return {};
    const int c = m_source[proxyIndex.column()];
    if (c < 0)
        return {};
    return sourceModel()->index(proxyIndex.row(), c);
}

QModelIndex Colonnes_Grille::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // A source column shown at no position maps to position 0 of the same row, so the row can
    // still be found; a field shown twice gives its first position.
    const int position = int(m_source.indexOf(sourceIndex.column()));
    return index(sourceIndex.row(), position < 0 ? 0 : position);
}

QVariant Colonnes_Grille::data(const QModelIndex &idx, int role) const
{
    // Font and alignment come from the column itself, so they are answered even for cells without
    // a source column; every other role needs one.
    if (!idx.isValid() || idx.column() >= m_colonnes.size())
        return {};
    switch (role) {
    case Qt::FontRole:
        return m_polices[idx.column()];
    case Qt::TextAlignmentRole:
        // Every cell is centred vertically; the column sets only the horizontal part.
        return QVariant::fromValue(m_colonnes[idx.column()].Alignement | Qt::AlignVCenter);
    default:
        break;
    }
    const QModelIndex s = mapToSource(idx);
    if (!s.isValid())
        return {};
    // A text longer than its column reads whole in the cell's tip.
    if (role == Qt::ToolTipRole) {
        const QVariant tip = s.data(role);
        return tip.isValid() ? tip : s.data(Qt::DisplayRole);
    }
    return s.data(role);
}

// Vertical headers and out-of-range sections fall back to the base proxy. UserRole returns the
// field name, the same role Colonne_Source reads first.
QVariant Colonnes_Grille::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_colonnes.size())
        return QAbstractProxyModel::headerData(section, orientation, role);
    const Colonne_Grille &c = m_colonnes[section];
    switch (role) {
    case Qt::DisplayRole:
        return c.Titre;
    case Qt::UserRole:
        return c.Champ;
    case Qt::FontRole:
        return m_policesTitre[section];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.Alignement_Titre | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Cells are selectable but never editable, whatever the source allows.
Qt::ItemFlags Colonnes_Grille::flags(const QModelIndex &idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Invalid corners, and a grid without columns, are ignored; the roles list is passed on as is.
void Colonnes_Grille::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || m_colonnes.isEmpty())
        return;
    // A row's fields feed several columns (and the window's colours): repaint the whole rows.
    Q_EMIT dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), int(m_colonnes.size()) - 1), roles);
}

// Saves each persistent proxy index with a persistent source index for the same row, taken before
// the source rearranges, so the source's own bookkeeping moves it. sourceLayoutChanged relies on
// both lists having the same length and order.
void Colonnes_Grille::sourceLayoutAboutToBeChanged()
{
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList persistants = persistentIndexList();
    m_proxyPersistants.clear();
    for (const QModelIndex &p : persistants)
        m_proxyPersistants << QPersistentModelIndex(p);
    m_sourcePersistants.clear();
    m_sourcePersistants.reserve(m_proxyPersistants.size());
    for (const QPersistentModelIndex &p : std::as_const(m_proxyPersistants)) {
        // Column 0 of the source carries the row even when this column shows nothing.
        m_sourcePersistants << QPersistentModelIndex(sourceModel()->index(p.row(), 0));
    }
}

// Each saved proxy index moves to the row its source twin now occupies and keeps its column; a row
// the source removed meanwhile gives an invalid index. Both lists are then emptied so the next
// layout change starts fresh.
void Colonnes_Grille::sourceLayoutChanged()
{
    QModelIndexList avant;
    QModelIndexList apres;
    avant.reserve(m_proxyPersistants.size());
    apres.reserve(m_proxyPersistants.size());
    for (int i = 0; i < m_proxyPersistants.size(); ++i) {
        avant << m_proxyPersistants[i];
        const QPersistentModelIndex &s = m_sourcePersistants[i];
        apres << (s.isValid() ? index(s.row(), m_proxyPersistants[i].column()) : QModelIndex());
    }
    changePersistentIndexList(avant, apres);
    m_proxyPersistants.clear();
    m_sourcePersistants.clear();
    Q_EMIT layoutChanged();
}
