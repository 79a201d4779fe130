/*
 * Saves and restores a grid's columns in an INI section named after the grid's object name, keyed
 * by visual position. Saving walks the header's visual order and writes each column's field,
 * styles, title, alignments and width. Restoring first puts every section back at its logical
 * place, then rebuilds each position i from the keys ending in i through
 * Colonnes_Grille::Modifier_Colonne and sets its width. An alignment is stored as its horizontal
 * part only, one letter.
 */
#include "commun/ui/disposition_grille.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "commun/ui/colonnes_grille.h"

#include <QHash>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>

namespace {
// Null when the grid shows another kind of model, which makes both routines return at once.
Colonnes_Grille *colonnesDe(QTableView &grille)
{
    return qobject_cast<Colonnes_Grille *>(grille.model());
}

// Titles the program itself wrote in older layouts, in English or without accents: a layout
// saved with one of them shows the field's present title instead.
bool Titre_Ancien(const QString &titre)
{
    static const QStringList anciens{QStringLiteral("Status"), QStringLiteral("UserName"), QStringLiteral("Etat")};
    return anciens.contains(titre);
}

// Looks the field up, case-insensitively, among the designed columns; if none shows it, the saved
// title is kept.
QString Titre_Present(const Colonnes_Grille &colonnes, const QString &champ, const QString &titre)
{
    for (const Colonne_Grille &c : colonnes.Colonnes_Conception())
        if (c.Champ.compare(champ, Qt::CaseInsensitive) == 0)
            return c.Titre;
    return titre;
}
} // namespace

// Only the horizontal bits count, and centre is tested before right: AlignRight | AlignVCenter
// gives "D".
QString Texte_Alignement(int alignement)
{
    const int h = alignement & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        return QStringLiteral("C");
    if (h & Qt::AlignRight)
        return QStringLiteral("D");
    return QStringLiteral("G");
}

int Alignement_Depuis_Texte(const QString &texte)
{
    if (texte == QLatin1String("C"))
        return Qt::AlignHCenter;
    if (texte == QLatin1String("D"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// The key suffix is the visual position, while the values come from the logical column shown
// there: if the user dragged logical column 2 to the front, FieldName0 holds column 2's field. All
// keys go to the file in one writeStrings call.
void Enregistrer_Disposition(QTableView &grille, const QString &dossierProgramme)
{
    Colonnes_Grille *colonnes = colonnesDe(grille);
    if (!colonnes)
        return;
    const QString section = grille.objectName();
    const QHeaderView *entete = grille.horizontalHeader();
    IniFile ini(dossierProgramme, Fichiers_Ini::DBGrid_Gros);
    QList<QPair<QString, QString>> valeurs;
    const int n = colonnes->columnCount();
    for (int i = 0; i < n; ++i) {
        // A visual position with no section gives -1 and writes nothing.
        const int logique = entete->logicalIndex(i);
        if (logique < 0)
            continue;
        const Colonne_Grille &c = colonnes->Colonnes().at(logique);
        const QString k = QString::number(i);
        valeurs << qMakePair(QStringLiteral("FieldName") + k, c.Champ)
                << qMakePair(QStringLiteral("FontStyle") + k, c.Police.Texte())
                << qMakePair(QStringLiteral("TitleName") + k, c.Titre)
                << qMakePair(QStringLiteral("TitleFontStyle") + k, c.Police_Titre.Texte())
                << qMakePair(QStringLiteral("TitleAlignment") + k, Texte_Alignement(c.Alignement_Titre))
                << qMakePair(QStringLiteral("Alignment") + k, Texte_Alignement(c.Alignement))
                << qMakePair(k, QString::number(entete->sectionSize(logique)));
    }
    ini.writeStrings(section, valeurs);
}

void Restaurer_Disposition(QTableView &grille, const QString &dossierProgramme)
{
    Colonnes_Grille *colonnes = colonnesDe(grille);
    if (!colonnes)
        return;
    const QString section = grille.objectName();
    QHeaderView *entete = grille.horizontalHeader();
    // Position i is rebuilt as column i: start from the designed order.
    for (int i = 0; i < colonnes->columnCount(); ++i) {
        const int visuel = entete->visualIndex(i);
        if (visuel != i)
            entete->moveSection(visuel, i);
    }
    const IniFile ini(dossierProgramme, Fichiers_Ini::DBGrid_Gros);
    QHash<QString, QString> cles; // keys are matched without case, as every INI key is
    for (const auto &kv : ini.readSection(section))
        cles.insert(kv.first.toLower(), kv.second);
    auto present = [&](const QString &cle) { return cles.contains(cle.toLower()); };
    auto valeur = [&](const QString &cle) { return cles.value(cle.toLower()); };

    const int n = colonnes->columnCount();
    for (int i = 0; i < n; ++i) {
        const QString k = QString::number(i);
        // Starts from the current column at i, so any key missing from the file keeps that
        // column's value.
        Colonne_Grille c = colonnes->Colonnes().at(i);
        const QString champ = valeur(QStringLiteral("FieldName") + k);
        // An empty or missing FieldName keeps the column's present field.
        if (!champ.isEmpty()) {
            // A field this grid's data does not have: the file is not ours to follow.
            if (colonnes->Colonne_Source(champ) < 0
                && colonnes->Colonnes_Conception().at(i).Champ.compare(champ, Qt::CaseInsensitive) != 0)
                return;
            c.Champ = champ;
        }
        if (present(QStringLiteral("FontStyle") + k))
            c.Police = Style_Police::Depuis_Texte(valeur(QStringLiteral("FontStyle") + k));
        if (present(QStringLiteral("TitleName") + k)) {
            const QString titre = valeur(QStringLiteral("TitleName") + k);
            c.Titre = Titre_Ancien(titre) ? Titre_Present(*colonnes, c.Champ, titre) : titre;
        }
        if (present(QStringLiteral("TitleFontStyle") + k))
            c.Police_Titre = Style_Police::Depuis_Texte(valeur(QStringLiteral("TitleFontStyle") + k));
        if (present(QStringLiteral("TitleAlignment") + k))
            c.Alignement_Titre = Qt::Alignment(Alignement_Depuis_Texte(valeur(QStringLiteral("TitleAlignment") + k)));
        if (present(QStringLiteral("Alignment") + k))
            c.Alignement = Qt::Alignment(Alignement_Depuis_Texte(valeur(QStringLiteral("Alignment") + k)));
        // Modifier_Colonne resolves the source column and fonts again before the width is set.
        colonnes->Modifier_Colonne(i, c);
        bool ok = false;
        const int largeur = valeur(k).trimmed().toInt(&ok);
        // A negative or unreadable width falls back to 100 pixels. resizeSection takes a logical
        // index, which equals i here because of the reordering at the start.
        entete->resizeSection(i, ok && largeur >= 0 ? largeur : 100);
    }
}
