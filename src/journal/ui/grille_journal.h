#pragma once
// Grille_Journal: the journal grid "Main_DBG_Gros" of the main window, a view on the journal
// copy Transfert. Owns the grid's columns (Colonnes_Journal: the 13 designed columns with their
// titles, fonts and alignments, row colours by Status, the paid/unpaid icon) and their layout in
// "DBGrid_Gros.ini": restored at creation, saved after each column move or resize by the user.
// A title click asks the window to sort (Titre_Clique with the model column).

#include "commun/ui/colonnes_grille.h"
#include "journal/codes_transfert.h"

#include <QColor>
#include <QTableView>

class Transfert;

// Colours of a row by its status; invalid colours leave the grid's defaults.
struct Couleurs_Status
{
    QColor fond;
    QColor texte;
};
Couleurs_Status Couleurs_Du_Status(Statut_Transfert status);


// The paid/unpaid icon column: its icon and its title "Payée" whole.
inline constexpr int Largeur_Colonne_Image = 42;

class Colonnes_Journal : public Colonnes_Grille
{
    Q_OBJECT
public:
    explicit Colonnes_Journal(QObject *parent = nullptr);
    int Colonne_Source(const QString &champ) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The 13 designed columns.
    static QVector<Colonne_Grille> Conception();
};

class Grille_Journal : public QTableView
{
    Q_OBJECT
public:
    Grille_Journal(Transfert &modele, const QString &dossierProgramme, QWidget *parent = nullptr);

    Transfert &modele() const { return m_modele; }
    Colonnes_Journal &colonnes() { return m_colonnes; }

    // Row of the copy's view under the cursor, -1 when none.
    int Rangee_Courante() const;
    void Aller_A_La_Rangee(int rangee);

    // Layout: restore (then the icon column back to its width), save.
    void Restaurer_Disposition_Grille();
    void Enregistrer_Disposition_Grille();
    // The icon column always stays Largeur_Colonne_Image pixels wide.
    void Forcer_Colonne_Image();
    // The sort indicator follows the copy's index.
    void Montrer_Index();

Q_SIGNALS:
    // A title click on a column showing model column colonne.
    void Titre_Clique(int colonne);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Transfert &m_modele;
    Colonnes_Journal m_colonnes;
    QString m_dossier;
    bool m_changeParUtilisateur = false;
    bool m_boutonEnfonce = false;
    bool m_nousMemes = false;
};
