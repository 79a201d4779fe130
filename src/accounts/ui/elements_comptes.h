#pragma once
// Pieces shared by the account windows (clients, sub-resellers): buttons and titles, the
// plain grids, the payments grid (Utilisateur, Montant, Date et heure; the last payment current), the
// accounts grid with its "Nom" and "Crédit" columns, and the watcher that restores a grid's
// column layout at creation and saves it in "DBGrid_Gros.ini" after the user moved or resized
// a column with the mouse.

#include "accounts/versements_comptes.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Colonnes_Grille;
class QAbstractItemModel;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QWidget;

QPushButton *Bouton_Compte(const QString &nom, const QString &texte, QWidget *parent);
QLabel *Titre_Compte(const QString &texte, int taille, QWidget *parent);
QTableWidget *Grille_Simple(const QString &nom, const QStringList &titres, QWidget *parent);

QTableWidget *Grille_Versements(QWidget *parent);
// A payment's stored time ("dd/MM/yyyy HH:mm:ss:zzz") as shown, to the second; other texts as they are.
QString Date_Heure_Affichee(const QString &horodatage);
void Remplir_Versements(QTableWidget &grille, const QVector<Versement_Client> &versements);
// The current payment's Versement_ID (0 when none) and its amount.
int Versement_Choisi(const QTableWidget &grille, double *montant = nullptr);

// A grid named nom showing modele's "Nom" (bold title) and "Credit" fields through colonnes,
// with a context menu policy for the window's pop-up menu.
QTableView *Grille_Comptes(const QString &nom, Colonnes_Grille *colonnes, QAbstractItemModel *modele,
                           QWidget *parent);

class Suivi_Disposition : public QObject
{
    Q_OBJECT
public:
    // Restores the saved layout of the grid now, then watches its header.
    Suivi_Disposition(QTableView *grille, const QString &dossierProgramme);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *m_grille;
    QString m_dossier;
    bool m_boutonTitres = false;
    bool m_changee = false;
    bool m_restauration = false;
};

class Champ_Montant;
class QLineEdit;

// The name-and-debt windows (client, sub-reseller): white, fixed 377 × 176, a bold upper-case
// name field under its label, the debt under "  Crédit" (decimals kept, negative allowed), and
// "Enregistrer" / "Annuler" that never press themselves on Enter.
struct Champs_Nom_Credit
{
    QLineEdit *Nom = nullptr;
    Champ_Montant *Credit = nullptr;
    QPushButton *Enregistrer = nullptr;
    QPushButton *Annuler = nullptr;
};
Champs_Nom_Credit Creer_Champs_Nom_Credit(QWidget *fenetre, const QString &etiquetteNom, const QString &nomChamp,
                                          int largeurNom);
// Whether the user changed the debt shown (compared as the field shows it).
bool Credit_Change(const Champ_Montant &champ, double initial);
