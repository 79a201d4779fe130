/*
 * Runs the send checks as a chain of member calls, each step either stopping through arreter or
 * calling the next. Verifier pads the shown number, stores the run's number, amount, day and final
 * action in members, then starts the chain; m_resultat then names the step where it stopped.
 * Journal queries report failure through ok, which ends the chain with the error box instead of a
 * refusal message. The final action runs only from the last step, during Verifier, and its pointer
 * is cleared afterwards.
 */
#include "entry/chaine_envoi.h"

#include "commun/numero_saisie.h"
#include "storage/sql.h"

#include <QSqlQuery>

namespace {

// True only when the query ran and returned a row; *ok separates a failed query from an empty
// result, since both return false.
bool existe(QSqlDatabase db, const QString &sql, const QVariantList &valeurs, bool *ok, QString *erreur)
{
    bool reussi = false;
    QSqlQuery q = Executer_Requete(db, sql, valeurs, erreur, &reussi);
    if (ok)
        *ok = reussi;
    return reussi && q.next();
}

// An index past the end counts as not a digit, so a short text fails the test instead of reading
// beyond it.
bool chiffre(const QString &t, int i)
{
    return i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9');
}

} // namespace

bool Numero_Deja_Utilise(QSqlDatabase db, const QString &numero, bool *ok, QString *erreur)
{
    // The archive is read only when the live table has no match; a failed first query returns
    // false with *ok false, without reaching the archive.
    if (existe(db, QStringLiteral("SELECT 1 FROM transfert_table WHERE Correspondant_Num=? LIMIT 1"), {numero}, ok, erreur))
        return true;
    if (ok && !*ok)
        return false;
    return existe(db, QStringLiteral("SELECT 1 FROM transfert_archive_table WHERE Correspondant_Num=? LIMIT 1"), {numero},
                  ok, erreur);
}

bool Numero_Servi_Aujourdhui(QSqlDatabase db, const QString &numero, const QDate &jour, bool *ok, QString *erreur)
{
    // Delivered, waiting, in a dialogue, or of unknown outcome: each may mean credit sent today.
    return existe(db, QStringLiteral("SELECT 1 FROM transfert_table WHERE Status IN (0, 1, 2, 6) AND Correspondant_Num=? "
                                     "AND Date=? LIMIT 1"),
                  {numero, jour}, ok, erreur);
}

QString Texte_Alerte_Montant(double seilAlerte)
{
    return QStringLiteral("Le montant est supérieur à la somme de ") + Nombre_SQL(seilAlerte)
        + QStringLiteral(".00 DA: voulez-vous vraiment continuer ?");
}

Chaine_Envoi::Chaine_Envoi(QSqlDatabase db, const Parametres_Globaux &parametres, Interlocuteur_Saisie &ui,
                           std::function<int(Operateur)> comDe, Regles regles)
    : m_db(db), m_parametres(parametres), m_ui(ui), m_comDe(std::move(comDe)), m_regles(regles)
{
}

Chaine_Envoi::Resultat Chaine_Envoi::Verifier(const QString &numeroAffiche, double montant, const QDate &aujourdhui,
                                              const std::function<void()> &Faire_laction)
{
    // Padding with blanks to Longueur_Numero_Affiche makes the fixed positions read below exist
    // even for short input; an empty field becomes blanks and stops at step 1.
    m_numero = numeroAffiche.leftJustified(Longueur_Numero_Affiche, QLatin1Char(' '));
    m_montant = montant;
    m_jour = aujourdhui;
    // Points at the caller's function, valid only during this call; it is reset to null before
    // returning so no later run can call a stale action.
    m_action = &Faire_laction;
    m_resultat = Resultat();
    Numero_Correcte_Et_Suivre();
    m_action = nullptr;
    return m_resultat;
}

void Chaine_Envoi::arreter(Etape etape, const QString &message, bool focus)
{
    m_resultat.etape = etape;
    m_resultat.focus_numero = focus;
    // An empty message shows no box: used after a database error already shown and after a
    // declined question or warning.
    if (!message.isEmpty())
        m_ui.Message(message);
}

void Chaine_Envoi::Numero_Correcte_Et_Suivre()
{
    if (m_numero.at(0) != QLatin1Char('0'))
        return arreter(Etape::Numero_Correcte, QStringLiteral("Veuillez introduire un numéro!"), true);
    Depanneur_Rempli_Et_Suivre();
}

void Chaine_Envoi::Depanneur_Rempli_Et_Suivre()
{
    if (m_regles.depanneur_rempli && !m_regles.depanneur_rempli())
        return arreter(Etape::Depanneur_Rempli, QStringLiteral("Veuillez sélectionner le dépanneur!"));
    Numero_Not_Dans_BDD_Et_Suivre();
}

void Chaine_Envoi::Numero_Not_Dans_BDD_Et_Suivre()
{
    bool ok = false;
    QString erreur;
    // The lookup uses the number with its separators removed, not the shown form.
    const bool connu = Numero_Deja_Utilise(m_db, Numero_Sans_Separateurs(m_numero), &ok, &erreur);
    if (!ok) {
        m_ui.Erreur(erreur);
        return arreter(Etape::Numero_Not_Dans_BDD);
    }
    // A known number passes silently; an unknown one continues only on "Oui".
    if (!connu
        && !m_ui.Question(QStringLiteral("Nouveau numéro!"),
                          QStringLiteral("Vous n'avez jamais utilisé ce numéro: voulez-vous continuer ?")))
        return arreter(Etape::Numero_Not_Dans_BDD);
    Numero_Existant_Et_Suivre();
}

void Chaine_Envoi::Numero_Existant_Et_Suivre()
{
    // The second digit must be 2 to 7. The loop starts at index 3, testing only positions
    // Position_Chiffre marks as digits, so a "_" left in one of them fails.
    bool bon = m_numero.at(0) == QLatin1Char('0') && m_numero.at(1) >= QLatin1Char('2') && m_numero.at(1) <= QLatin1Char('7');
    for (int i = 3; bon && i < Longueur_Numero_Affiche; ++i)
        if (Position_Chiffre(i) && !chiffre(m_numero, i))
            bon = false;
    if (!bon)
        return arreter(Etape::Numero_Existant, QStringLiteral("Ce numéro n'existe pas!"), true);
    Equipement_Branche_Et_Suivre();
}

void Chaine_Envoi::Equipement_Branche_Et_Suivre()
{
    if (m_regles.equipement) {
        const Operateur op = Operateur_Du_Numero(m_numero);
        // A missing lookup function counts as no device, the same as COM number 0.
        if (!m_comDe || m_comDe(op) == 0)
            return arreter(Etape::Equipement_Branche,
                           QStringLiteral("L'équipement de \"") + Nom_Operateur(op) + QStringLiteral("\" n'est pas branché!"));
    }
    Montant_Nest_Pas_Nul_Et_Suivre();
}

void Chaine_Envoi::Montant_Nest_Pas_Nul_Et_Suivre()
{
    // Only an exact zero stops here; small amounts are left to the minimum step when limits apply.
    if (m_montant == 0)
        return arreter(Etape::Montant_Nest_Pas_Nul, QStringLiteral("Montant nul!"));
    Montant_Est_Superieur_A_MIN_Et_Suivre();
}

void Chaine_Envoi::Montant_Est_Superieur_A_MIN_Et_Suivre()
{
    const double min = m_parametres.Seil_MIN;
    // A threshold of 0 means no limit, and all three amount steps are skipped when Regles::limites
    // is off. Example: Seil_MIN 100 stops an amount of 50; Seil_MIN 0 lets it pass.
    if (m_regles.limites && min != 0 && m_montant < min)
        return arreter(Etape::Montant_Est_Superieur_A_MIN,
                       QStringLiteral("Le montant est inférieur au montant minimum autorisé!"));
    Montant_Est_Inferieur_A_MAX_Et_Suivre();
}

void Chaine_Envoi::Montant_Est_Inferieur_A_MAX_Et_Suivre()
{
    const double max = m_parametres.Seil_MAX;
    if (m_regles.limites && max != 0 && m_montant > max)
        return arreter(Etape::Montant_Est_Inferieur_A_MAX,
                       QStringLiteral("Le montant est supérieur au montant maximum autorisé!"));
    Montant_Inferieur_A_Seil_Et_Suivre();
}

void Chaine_Envoi::Montant_Inferieur_A_Seil_Et_Suivre()
{
    const double seil = m_parametres.Seil_Alerte;
    // Above the alert threshold the chain goes on only if the user answers Yes; No stops without a
    // further message.
    if (m_regles.limites && seil != 0 && m_montant > seil && !m_ui.Avertissement(Texte_Alerte_Montant(seil)))
        return arreter(Etape::Montant_Inferieur_A_Seil);
    Numero_Nest_Pas_Deja_Effectue_Et_Suivre();
}

void Chaine_Envoi::Numero_Nest_Pas_Deja_Effectue_Et_Suivre()
{
    bool ok = false;
    QString erreur;
    const bool servi = Numero_Servi_Aujourdhui(m_db, Numero_Sans_Separateurs(m_numero), m_jour, &ok, &erreur);
    if (!ok) {
        m_ui.Erreur(erreur);
        return arreter(Etape::Numero_Nest_Pas_Deja_Effectue);
    }
    if (servi
        && !m_ui.Avertissement(QStringLiteral("Vous avez déjà envoyé du crédit à ce numéro aujourd'hui: voulez-vous vraiment continuer ?")))
        return arreter(Etape::Numero_Nest_Pas_Deja_Effectue);
    // The step is set before the action runs, so the result reads accepted whatever the action
    // itself then does.
    m_resultat.etape = Etape::Faire_laction;
    if (m_action && *m_action)
        (*m_action)();
}
