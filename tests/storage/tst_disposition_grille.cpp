// Grid layouts saved to and restored from "DBGrid_Gros.ini" on real table views.

#include "commun/ini_file.h"
#include "commun/ui/colonnes_grille.h"
#include "commun/ui/disposition_grille.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Source with fields A, B, C, D named through the header's UserRole.
struct Grille
{
    QStandardItemModel source{2, 4};
    Colonnes_Grille colonnes;
    QTableView vue;

    // Builds the grid in a fixed order: the source cells first, then the proxy's column list, then
    // the view. The object name set here is the section name that the saved layout is read from
    // and written to.
    Grille()
    {
        // Each field name is stored under Qt::UserRole on the source header, and each cell reads
        // as field plus row, so "C0" shows which source column a proxy position is showing.
        const QStringList champs{"A", "B", "C", "D"};
        for (int c = 0; c < 4; ++c) {
            source.setHeaderData(c, Qt::Horizontal, champs[c], Qt::UserRole);
            for (int r = 0; r < 2; ++r)
                source.setItem(r, c, new QStandardItem(champs[c] + QString::number(r)));
        }
        // Judging from the checks below, the third brace holds the cell style flags (bold, then
        // italic) and the fourth holds the title style. The first alignment is for cells and the
        // second is for the title. So A has a bold title, B has bold cells and C has italic,
        // right-aligned cells.
        Colonne_Grille a{"A", "Titre A", {}, {true}, Qt::AlignLeft, Qt::AlignLeft, 30};
        Colonne_Grille b{"B", "Titre B", {true}, {}, Qt::AlignHCenter, Qt::AlignHCenter, 81};
        Colonne_Grille c{"C", "Titre C", {false, true}, {}, Qt::AlignRight, Qt::AlignLeft, 93};
        Colonne_Grille d{"D", "Titre D", {}, {}, Qt::AlignLeft, Qt::AlignRight, 18};
        colonnes.setSourceModel(&source);
        colonnes.Definir_Colonnes({a, b, c, d});
        vue.setObjectName("Grille_Test");
        vue.setModel(&colonnes);
    }
    QString cellule(int ligne, int position) const
    {
        return colonnes.index(ligne, position).data().toString();
    }
};

} // namespace

class TestDisposition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileGivesWidth100AndKeepsDesign()
    {
        QTemporaryDir dir;
        Grille g;
        // The temporary directory is empty, so there is no DBGrid_Gros.ini to read. The restore
        // leaves every section at 100 and keeps the defined titles, fonts and alignments.
        Restaurer_Disposition(g.vue, dir.path());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(g.vue.horizontalHeader()->sectionSize(i), 100);
        QCOMPARE(g.colonnes.headerData(1, Qt::Horizontal).toString(), QString("Titre B"));
        QCOMPARE(g.cellule(0, 2), QString("C0"));
        QVERIFY(g.colonnes.index(0, 1).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(g.colonnes.index(0, 2).data(Qt::FontRole).value<QFont>().italic());
        QCOMPARE(g.colonnes.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
    }

    void swappedColumnsComeBackSwapped()
    {
        QTemporaryDir dir;
        {
            Grille g;
            QHeaderView *h = g.vue.horizontalHeader();
            // By logical index the widths are A 40, B 50, C 60 and D 70.
            for (int i = 0; i < 4; ++i)
                h->resizeSection(i, 40 + 10 * i);
            h->moveSection(1, 3); // B goes last: A C D B
            // The save happens inside the block, so this grid is destroyed before a fresh one
            // restores the file.
            Enregistrer_Disposition(g.vue, dir.path());
        }
        IniFile ini(dir.path(), "DBGrid_Gros.ini");
        // Keys are numbered by visual position. B was moved to the end, so its entries land under
        // index 3.
        QCOMPARE(ini.readString("Grille_Test", "FieldName3"), QString("B"));
        QCOMPARE(ini.readString("Grille_Test", "FontStyle3"), QString("1000"));
        QCOMPARE(ini.readString("Grille_Test", "TitleFontStyle0"), QString("1000"));
        // Title alignment is saved as a letter. D's right-aligned title is written as "D", and B's
        // centred cells as "C" on the next line.
        QCOMPARE(ini.readString("Grille_Test", "TitleAlignment2"), QString("D"));
        QCOMPARE(ini.readString("Grille_Test", "Alignment3"), QString("C"));

        Grille g;
        Restaurer_Disposition(g.vue, dir.path());
        QHeaderView *h = g.vue.horizontalHeader();
        const QStringList titres{"Titre A", "Titre C", "Titre D", "Titre B"};
        const QStringList cellules{"A1", "C1", "D1", "B1"};
        const QList<int> largeurs{40, 60, 70, 50};
        for (int i = 0; i < 4; ++i) {
            // The saved order is rebuilt by reordering the proxy's columns, not by moving header
            // sections. Each logical index therefore equals its visual one, while titles, cells
            // and widths follow A C D B.
            QCOMPARE(h->logicalIndex(i), i);
            QCOMPARE(g.colonnes.headerData(i, Qt::Horizontal).toString(), titres[i]);
            QCOMPARE(g.cellule(1, i), cellules[i]);
            QCOMPARE(h->sectionSize(i), largeurs[i]);
        }
        QVERIFY(g.colonnes.index(0, 3).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(g.colonnes.index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        // A later save of the restored grid writes the same order back.
        Enregistrer_Disposition(g.vue, dir.path());
        // FieldName1 is C, as in the first save.
        QCOMPARE(ini.readString("Grille_Test", "FieldName1"), QString("C"));
    }

    void handEditedEntries_data()
    {
        QTest::addColumn<QString>("cle");
        QTest::addColumn<QString>("valeur");
        // Column 1 is B. Its defaults are centred cells, width 100 and style "1000", which each
        // row keeps wherever its key does not touch them.
        QTest::addColumn<int>("alignement");  // horizontal alignment of column 1's cells
        QTest::addColumn<int>("largeur");     // width of column 1
        QTest::addColumn<QString>("style");   // cell style of column 1 after restore
        QTest::newRow("alignment X reads as left") << "Alignment1" << "X" << int(Qt::AlignLeft) << 100 << "1000";
        QTest::newRow("alignment D") << "Alignment1" << "D" << int(Qt::AlignRight) << 100 << "1000";
        QTest::newRow("empty alignment reads as left") << "Alignment1" << "" << int(Qt::AlignLeft) << 100 << "1000";
        // Key "1" is the width of position 1. "large" is not a number, so the width stays at 100.
        QTest::newRow("width not a number") << "1" << "large" << int(Qt::AlignHCenter) << 100 << "1000";
        QTest::newRow("width") << "1" << "77" << int(Qt::AlignHCenter) << 77 << "1000";
        // Only the character '1' turns a flag on, so "x1?1" gives "0101". The short value "1" on
        // the next row is padded to four flags, giving "1000".
        QTest::newRow("style other than 1 is off") << "FontStyle1" << "x1?1" << int(Qt::AlignHCenter) << 100 << "0101";
        QTest::newRow("short style") << "FontStyle1" << "1" << int(Qt::AlignHCenter) << 100 << "1000";
    }

    void handEditedEntries()
    {
        QFETCH(QString, cle);
        QFETCH(QString, valeur);
        QFETCH(int, alignement);
        QFETCH(int, largeur);
        QFETCH(QString, style);
        QTemporaryDir dir;
        IniFile(dir.path(), "DBGrid_Gros.ini").writeString("Grille_Test", cle, valeur);
        Grille g;
        Restaurer_Disposition(g.vue, dir.path());
        // The restore is checked on the proxy's column definitions, not only on the view.
        QCOMPARE(int(g.colonnes.Colonnes().at(1).Alignement & Qt::AlignHorizontal_Mask), alignement);
        QCOMPARE(g.vue.horizontalHeader()->sectionSize(1), largeur);
        QCOMPARE(g.colonnes.Colonnes().at(1).Police.Texte(), style);
    }

    void unknownFieldStopsTheRestore()
    {
        QTemporaryDir dir;
        IniFile ini(dir.path(), "DBGrid_Gros.ini");
        // Position 0 is valid, and position 1 names the field Z, which the grid does not have.
        ini.writeStrings("Grille_Test", {{"0", "55"}, {"FieldName1", "Z"}, {"TitleName1", "Perdu"},
                                         {"1", "66"}, {"2", "77"}});
        Grille g;
        // Width 93 differs from both 100 and the file's 77. A section left untouched can then be
        // told apart from a section that was reset or restored.
        g.vue.horizontalHeader()->resizeSection(2, 93);
        Restaurer_Disposition(g.vue, dir.path());
        // The width of position 0 is applied, but nothing from position 1 onward is. B keeps its
        // title and cells, and position 2 keeps 93.
        QCOMPARE(g.vue.horizontalHeader()->sectionSize(0), 55);
        QCOMPARE(g.colonnes.Colonnes().at(1).Titre, QString("Titre B"));
        QCOMPARE(g.cellule(0, 1), QString("B0"));
        QCOMPARE(g.vue.horizontalHeader()->sectionSize(2), 93);
    }

    // A title an older version wrote in English or without accent shows as the field's present
    // title, wherever the column was moved; a title of another text is kept as saved.
    void formerTitlesGiveWayToPresentOnes()
    {
        QTemporaryDir dir;
        IniFile ini(dir.path(), "DBGrid_Gros.ini");
        ini.writeStrings("Grille_Test", {{"FieldName0", "C"}, {"TitleName0", "Status"}, {"0", "50"},
                                         {"FieldName1", "B"}, {"TitleName1", "Mon titre"}, {"1", "60"},
                                         {"FieldName2", "A"}, {"TitleName2", "UserName"}, {"2", "70"},
                                         {"FieldName3", "D"}, {"TitleName3", "Etat"}, {"3", "80"}});
        Grille g;
        Restaurer_Disposition(g.vue, dir.path());
        const QStringList titres{"Titre C", "Mon titre", "Titre A", "Titre D"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(g.colonnes.headerData(i, Qt::Horizontal).toString(), titres[i]);
        QCOMPARE(g.cellule(0, 0), QString("C0"));
        Enregistrer_Disposition(g.vue, dir.path());
        // A save writes the present title in place of the former one it replaced.
        QCOMPARE(ini.readString("Grille_Test", "TitleName0"), QString("Titre C"));
    }

    void sectionsOfOtherGridsAreKept()
    {
        QTemporaryDir dir;
        IniFile ini(dir.path(), "DBGrid_Gros.ini");
        // The other grid's section is written before the save, to check that the save leaves it
        // untouched.
        ini.writeString("Clients_DBGrids", "0", "123");
        Grille g;
        Enregistrer_Disposition(g.vue, dir.path());
        QCOMPARE(ini.readString("Clients_DBGrids", "0"), QString("123"));
        // Each of the four columns writes seven keys: FieldName, TitleName, the width under its
        // bare index, FontStyle, TitleFontStyle, Alignment and TitleAlignment.
        QCOMPARE(ini.readSection("Grille_Test").size(), 4 * 7);
    }
};

QTEST_MAIN(TestDisposition)
#include "tst_disposition_grille.moc"
