/*
 * Reuses the chooser over sub-resellers: the constructor retitles the shared widgets, and Lire
 * adds one row per sub-reseller with its id and name, without a number column.
 */
#include "accounts/ui/depanneur_dialog_form.h"

#include "accounts/depanneur_comptes.h"

#include <QLabel>
#include <QLineEdit>

Depanneur_Dialog_Form::Depanneur_Dialog_Form(QSqlDatabase db, QWidget *parent)
    : Choix_Client_Form(db, false, parent)
    , m_base(db)
{
    setObjectName(QStringLiteral("Depanneur_Dialog_Form"));
    Titre_Label->setText(QStringLiteral("Dépanneurs"));
    Nom_Edit->setPlaceholderText(QStringLiteral("Rechercher un dépanneur"));
}

void Depanneur_Dialog_Form::Lire()
{
    for (const Depanneur_Compte &d : Comptes_Depanneurs(m_base).Lire_Depanneurs(true))
        Ajouter_Ligne(d.Depanneur_ID, d.Nom);
}
