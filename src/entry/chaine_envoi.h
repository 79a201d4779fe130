#pragma once
// Chaine_Envoi: the checks run when the user presses "Envoyer" in an entry window, in their
// fixed order, each step either stopping with its message or calling the next one, the last
// calling the window's final action (Faire_laction). The send dialog runs every step; the
// manual-operation windows switch off the device test and the amount limits.
//
// The number checked is the text of the number field as shown ("06 12 34 56 78", or with "_"
// for the blanks of an incomplete number). Steps 2 and 9 read the journal; a database failure
// there ends the chain with the error box. Only the first and third steps send the focus back
// to the number field.

#include "commun/operateur.h"
#include "storage/parametres.h"
#include "entry/interlocuteur_saisie.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// True when the number appears in the journal, or else in its archive.
bool Numero_Deja_Utilise(QSqlDatabase db, const QString &numero, bool *ok, QString *erreur = nullptr);
// True when a transfer to the number may have gone out that day: completed (status 2), waiting
// or in a dialogue (0, 1), or of unknown outcome after a stop (6).
bool Numero_Servi_Aujourdhui(QSqlDatabase db, const QString &numero, const QDate &jour, bool *ok,
                             QString *erreur = nullptr);

// The warning above the alert threshold: the threshold in its shortest decimal form.
QString Texte_Alerte_Montant(double seilAlerte);

class Chaine_Envoi
{
public:
    enum class Etape {
        Numero_Correcte = 1,
        Numero_Not_Dans_BDD,
        Numero_Existant,
        Equipement_Branche,
        Montant_Nest_Pas_Nul,
        Montant_Est_Superieur_A_MIN,
        Montant_Est_Inferieur_A_MAX,
        Montant_Inferieur_A_Seil,
        Numero_Nest_Pas_Deja_Effectue,
        Faire_laction, // every check passed: the final action ran
        Depanneur_Rempli, // the extra operation's sub-reseller, checked right after step 1
    };

    struct Regles
    {
        bool equipement = true; // step 4
        bool limites = true;    // steps 6, 7, 8
        // When set, the step after the first: false stops with "Veuillez Selectionner le dépanneur!".
        std::function<bool()> depanneur_rempli;
    };

    struct Resultat
    {
        Etape etape = Etape::Numero_Correcte; // where the chain stopped
        bool focus_numero = false;            // the window gives the number field the focus, text selected
        bool Accepte() const { return etape == Etape::Faire_laction; }
    };

    // comDe: the COM number assigned to an operator's sending port (0 = no device). The settings
    // record is read at each run (the settings dialog changes it in place).
    Chaine_Envoi(QSqlDatabase db, const Parametres_Globaux &parametres, Interlocuteur_Saisie &ui,
                 std::function<int(Operateur)> comDe, Regles regles);
    Chaine_Envoi(QSqlDatabase db, const Parametres_Globaux &parametres, Interlocuteur_Saisie &ui,
                 std::function<int(Operateur)> comDe)
        : Chaine_Envoi(db, parametres, ui, std::move(comDe), Regles())
    {
    }

    Resultat Verifier(const QString &numeroAffiche, double montant, const QDate &aujourdhui,
                      const std::function<void()> &Faire_laction);

private:
    void Numero_Correcte_Et_Suivre();
    void Depanneur_Rempli_Et_Suivre();
    void Numero_Not_Dans_BDD_Et_Suivre();
    void Numero_Existant_Et_Suivre();
    void Equipement_Branche_Et_Suivre();
    void Montant_Nest_Pas_Nul_Et_Suivre();
    void Montant_Est_Superieur_A_MIN_Et_Suivre();
    void Montant_Est_Inferieur_A_MAX_Et_Suivre();
    void Montant_Inferieur_A_Seil_Et_Suivre();
    void Numero_Nest_Pas_Deja_Effectue_Et_Suivre();

    void arreter(Etape etape, const QString &message = QString(), bool focus = false);

    QSqlDatabase m_db;
    const Parametres_Globaux &m_parametres;
    Interlocuteur_Saisie &m_ui;
    std::function<int(Operateur)> m_comDe;
    Regles m_regles;

    // The run in progress.
    QString m_numero;
    double m_montant = 0;
    QDate m_jour;
    const std::function<void()> *m_action = nullptr;
    Resultat m_resultat;
};
