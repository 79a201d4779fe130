#pragma once
// The extra operation's window ("Extra"): the manual operation's window, pale yellow, with its
// banner and a sub-reseller line (read-only name and chooser button). "Enregistrer" first
// requires the sub-reseller, then records an extra operation (Operation_Manuelle::Extra) raising
// the client's and the sub-reseller's debts.

#include "entry/ui/operation_manuelle_form.h"

class Depanneur_Dialog_Form;
class QLabel;
class QLineEdit;
class QToolButton;

class Operation_Extra_Form : public Operation_Manuelle_Form
{
    Q_OBJECT
public:
    Operation_Extra_Form(QSqlDatabase db, const Parametres_Globaux &parametres, const QString &dossierProgramme,
                         int userId, Client_Dialog_Form *choixClient, Depanneur_Dialog_Form *choixDepanneur,
                         Ajout_Ligne ajouterLigne, QWidget *parent = nullptr,
                         const Durees_Saisie &durees = Durees_Saisie());

    int Depanneur_ID() const { return m_depanneurId; }
    // The sub-reseller chooser button.
    void Rechercher_Depanneur();

    QLabel *ExtraImage = nullptr;
    QLineEdit *Depanneur_Name_Edit = nullptr;
    QToolButton *Rechercher_Depanneur_Button = nullptr;

protected:
    void Activer() override;
    Chaine_Envoi::Regles Regles_Chaine() const override;
    void Apres_Chaine(const Chaine_Envoi::Resultat &resultat) override;
    Operation_Manuelle Operation() const override;

private:
    Depanneur_Dialog_Form *m_choixDepanneur;
    int m_depanneurId = 0;
};
