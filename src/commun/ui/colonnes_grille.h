#pragma once
// Colonnes_Grille: the columns of a data grid as the window designs them and as the user
// rearranges them. A grid is a QTableView over this proxy: proxy column i is the column at
// position i and shows one field of the source model, with its own title, cell and title
// font styles, alignments and pixel sizes. Moving a column in the header only changes the
// visual order; Enregistrer_Disposition writes the columns in that order and
// Restaurer_Disposition rebuilds each position from the file (disposition_grille.h).
//
// The source model names its fields through its horizontal header: Qt::UserRole when given,
// else the display text. A field the source does not have shows nothing, so a window may add
// columns it paints itself (a delegate or a subclass overriding data()).

#include <QAbstractProxyModel>
#include <QFont>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QVector>

struct Style_Police
{
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool barre = false;

    // "1000" = bold only: bold, italic, underline, strike-out.
    QString Texte() const;
    // Any character other than '1' leaves that style off; a short text leaves the rest off.
    static Style_Police Depuis_Texte(const QString &texte);
    void Appliquer(QFont &police) const;
    bool operator==(const Style_Police &o) const
    {
        return gras == o.gras && italique == o.italique && souligne == o.souligne && barre == o.barre;
    }
};

struct Colonne_Grille
{
    QString Champ;
    QString Titre;
    Style_Police Police;        // cells
    Style_Police Police_Titre;  // title
    Qt::Alignment Alignement = Qt::AlignLeft;
    Qt::Alignment Alignement_Titre = Qt::AlignLeft;
    int Largeur = -1;           // designed width in pixels, -1 for the grid's default
    int Taille_Police = 0;      // cell pixel size, 0 for the grid's
};

class Colonnes_Grille : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit Colonnes_Grille(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    // The columns as designed; also resets the positions.
    void Definir_Colonnes(const QVector<Colonne_Grille> &colonnes);
    const QVector<Colonne_Grille> &Colonnes() const { return m_colonnes; }
    const QVector<Colonne_Grille> &Colonnes_Conception() const { return m_conception; }
    void Modifier_Colonne(int position, const Colonne_Grille &colonne);

    // Fonts: the cells' and titles' base fonts; each column's style (and size) applies on top.
    void Definir_Polices(const QFont &cellules, const QFont &titres);

    // Source column showing the field, -1 when the source has none. A source that names its
    // fields otherwise overrides it.
    virtual int Colonne_Source(const QString &champ) const;
    // Position of the column that shows the field, -1 when none.
    int Position_Du_Champ(const QString &champ) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void Recalculer();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();

    QVector<Colonne_Grille> m_conception;
    QVector<Colonne_Grille> m_colonnes;
    QVector<int> m_source;              // source column per position
    QVector<QFont> m_polices;           // cell font per position
    QVector<QFont> m_policesTitre;      // title font per position
    QFont m_policeCellules;
    QFont m_policeTitres;
    QList<QPersistentModelIndex> m_proxyPersistants;
    QList<QPersistentModelIndex> m_sourcePersistants;
    QList<QMetaObject::Connection> m_connexions;
};
