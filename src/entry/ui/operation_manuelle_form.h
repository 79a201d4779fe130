#pragma once
// The window that books into the journal a manual operation, made outside the program
// ("Op. manuelle"): the send dialog's window with its number field, client search, fee,
// keyboard paths and check chain, but without the device test nor the amount limits, opening
// with an amount of 0. It raises the debt of the number's client. The extra operation's window
// (operation_extra_form.h) is this one with a sub-reseller.
//
// Nothing is queued for the engine. The recorded row is handed to ajouterLigne (the main
// window's journal copy). Created once at login, reset at each opening.

#include "entry/operation_manuelle.h"
#include "entry/ui/envoyer_form.h"

#include <functional>

class Operation_Manuelle_Form : public TEnvoyer_Form
{
    Q_OBJECT
public:
    using Ajout_Ligne = std::function<void(const Ligne_Transfert &)>;

    Operation_Manuelle_Form(QSqlDatabase db, const Parametres_Globaux &parametres, const QString &dossierProgramme,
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
