/*
 * Adapts the send dialog so it records a manual operation in the database instead of launching
 * one: the port lookup always answers 0 and no launcher is passed. Each opening sets the amount to
 * 0 after the base reset. The chain skips the device and limit checks, and the final action writes
 * the operation built from the fields, then hands the new row to the caller's callback.
 */
#include "entry/ui/operation_manuelle_form.h"
#include "storage/horloge_serveur.h"

#include "storage/poste.h"
#include "commun/numero_saisie.h"
#include "commun/ui/champ_montant.h"
#include "storage/poste.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

Operation_Manuelle_Form::Operation_Manuelle_Form(QSqlDatabase db, const Parametres_Globaux &parametres,
                                 const QString &dossierProgramme, int userId, Client_Dialog_Form *choixClient,
                                 Ajout_Ligne ajouterLigne, QWidget *parent, const Durees_Saisie &durees)
    : TEnvoyer_Form(db, parametres, dossierProgramme, userId, [](Operateur) { return 0; }, {}, choixClient, parent,
                    durees)
    , m_ajouterLigne(std::move(ajouterLigne))
    , m_poste(Identifiant_Poste(dossierProgramme))
{
    setObjectName(QStringLiteral("Operation_Manuelle_Form"));
    setWindowTitle(QStringLiteral("Opération manuelle"));
}

void Operation_Manuelle_Form::Activer()
{
    TEnvoyer_Form::Activer();
    Montant_Edit->setValue(0);
}

Chaine_Envoi::Regles Operation_Manuelle_Form::Regles_Chaine() const
{
    Chaine_Envoi::Regles r;
    r.equipement = false; // nothing goes to a device
    r.limites = false;    // the airtime already moved, whatever the amount
    return r;
}

Operation_Manuelle Operation_Manuelle_Form::Operation() const
{
    Operation_Manuelle op;
    op.genre = Operation_Manuelle::Genre::Manuelle;
    // The number is stored without its separators, read from the 14-character field text.
    op.Numero = Numero_Sans_Separateurs(Texte_Numero());
    op.Client = Client_Name_Edit->text();
    op.Client_ID = m_clientId;
    op.Montant = Montant_Edit->value();
    op.Supplement = Supplement_Edit->value();
    op.User_ID = m_userId;
    op.Poste = m_poste;
    op.Instant = Horloge_Serveur::Maintenant();
    return op;
}

void Operation_Manuelle_Form::Faire_laction()
{
    // m_fait is set and the operation is read from the fields before accept closes the window, so
    // a failed write still counts as done.
    m_fait = true;
    const Operation_Manuelle op = Operation();
    accept();
    QString erreur;
    const int id = Enregistrer_Operation_Manuelle(m_db, op, &erreur);
    if (id == 0) {
        // The error box is parented to this window's parent, since this window is already closed.
        QMessageBox::critical(parentWidget(), windowTitle(), erreur);
        return;
    }
    // A failed write (id 0) returns before this, so only recorded rows reach the callback, and
    // only when one was given.
    if (m_ajouterLigne)
        m_ajouterLigne(Ligne_Operation_Manuelle(op, id));
}
