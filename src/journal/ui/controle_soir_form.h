#pragma once
// TControle_Soir_Form ("Contrôle du soir"): for a chosen day and operator (or the three side by
// side), does each telephone's balance agree with the journal? The figures (first and last
// reading, credit sent and received, the balance the journal explains, the balance read, the
// gap), the rows to look at, and the debts their movements do not explain. Computed by
// Calcul_Controle_Soir off the window thread; printed or saved as PDF in the journal's style.
// Escape closes it.

#include "journal/controle_soir.h"

#include <QSqlDatabase>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class TControle_Soir_Form : public QWidget
{
    Q_OBJECT
public:
    // dossier: where the PDF is proposed.
    TControle_Soir_Form(QSqlDatabase db, const QString &dossier, QWidget *parent = nullptr);

    // Shows the window on today, all three operators, and computes it.
    void Ouvrir();
    // Computes the chosen day and operator; the figures replace the shown ones when ready.
    void Calculer();
    bool En_Cours() const { return m_enCours > 0; }
    const Controle_Soir &Controle() const { return m_controle; }

    // The document of the shown check (the shop's header read now).
    Document_Controle_Soir Document() const;
    void Imprimer();
    void Enregistrer_PDF();
    bool Enregistrer_PDF_Vers(const QString &chemin, QString *erreur);

    QDateEdit *Jour_Edit = nullptr;
    QComboBox *Operateur_Combo = nullptr;
    QPushButton *Afficher_Button = nullptr;
    QPushButton *Imprimer_Button = nullptr;
    QPushButton *PDF_Button = nullptr;
    QProgressBar *Progression = nullptr;
    QLabel *Etat_Label = nullptr;
    QLabel *Sauvegarde_Label = nullptr; // the last backup, on the server station
    QTableWidget *Chiffres_Table = nullptr;
    QLabel *Remarques_Label = nullptr;
    QTableWidget *Lignes_Table = nullptr;
    QTableWidget *Dettes_Table = nullptr;
    QLabel *Dettes_Label = nullptr;
    QTableWidget *Caisse_Table = nullptr; // one row per user, the day's total last
    QLabel *Caisse_Label = nullptr;
    QLabel *Boutique_Label = nullptr;     // says when the shop's name is missing from the printout
    QTableWidget *Corrections_Table = nullptr;
    QLabel *Corrections_Label = nullptr;

Q_SIGNALS:
    void Controle_Affiche();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<Operateur> operateurs_choisis() const;
    void afficher(const Controle_Soir &c);

    QSqlDatabase m_db;
    QString m_dossier;
    Controle_Soir m_controle;
    int m_generation = 0;
    int m_enCours = 0;
};
