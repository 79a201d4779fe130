#pragma once
// The two windows that book into the journal an operation made outside the program, both the
// send dialog's window with its number field, client search, fee, keyboard paths and check
// chain, but without the device test nor the amount limits, opening with an amount of 0:
//
// - OPManuelle_Form ("Op. manuelle"): records a manual operation (Operation_Manuelle::Manuelle)
//   and raises the debt of the number's client;
// - Operation_Manuelle_Form ("Extra"): pale yellow, with its banner and a sub-reseller line
//   (read-only name and chooser button); "Enregistrer" first requires the sub-reseller, then
//   records an extra operation raising the client's and the sub-reseller's debts.
//
// Nothing is queued for the engine. The recorded row is handed to ajouterLigne (the main
// window's journal copy). Created once at login, reset at each opening.

#include "entry/operation_manuelle.h"
#include "entry/ui/envoyer_form.h"

#include <functional>

class Depanneur_Dialog_Form;

class OPManuelle_Form : public TEnvoyer_Form
{
    Q_OBJECT
public:
    using Ajout_Ligne = std::function<void(const Ligne_Transfert &)>;

    OPManuelle_Form(QSqlDatabase db, const Parametres_Globaux &parametres, const QString &dossierProgramme,
                    int userId, Client_Dialog_Form *choixClient, Ajout_Ligne ajouterLigne,
                    QWidget *parent = nullptr, const Durees_Saisie &durees = Durees_Saisie());

protected:
    void Activer() override;
    Chaine_Envoi::Regles Regles_Chaine() const override;
    void Faire_laction() override;
    // The operation as the fields give it.
    virtual Operation_Manuelle Operation() const;

private:
    Ajout_Ligne m_ajouterLigne;
    QString m_poste; // recorded with the debt it moves
};

class Operation_Manuelle_Form : public OPManuelle_Form
{
    Q_OBJECT
public:
    Operation_Manuelle_Form(QSqlDatabase db, const Parametres_Globaux &parametres, const QString &dossierProgramme,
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
