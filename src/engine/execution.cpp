#include "engine/execution.h"

#include "engine/appareil_muet.h"
#include "storage/parametres.h"
#include "engine/regles_consultation.h"
#include "engine/regles_flexy.h"
#include "engine/requetes.h"
#include "engine/sons.h"
#include "journal/transfert.h"
#include "modem/garde_commande.h"
#include "modem/texte_sms.h"
#include "modem/ussd.h"
#include "storage/poste.h"
#include "storage/sql.h"

#include <utility>

namespace {

const QString Telephone_Eteint = QStringLiteral("Téléphone éteint ou problème COM!");
const QString Message_Eteint = QStringLiteral("TÉLÉPHONE ÉTEINT OU PROBLÈME COM!");
const QString Annulee_Par_Utilisateur = QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILSATEUR");
const QString Confirmation_Envoyee = QStringLiteral("CONFIRMATION ENVOYÉE");
const QString Aucune_Reponse = QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR");
// Destination of activation SMS in test mode, so that no real activation is requested.
const QString Numero_Test_SMS = QStringLiteral("0660000000");
const QString Message_Sms_Non_Ecrit =
    QStringLiteral("Le téléphone de Mobilis n'a pas pu être atteint (éteint ou problème de port): le message "
                   "d'activation n'est pas parti!");

int rang(Operateur op)
{
    switch (op) {
    case Ooredoo: return 0;
    case Mobilis: return 1;
    default: return 2;
    }
}

} // namespace

Execution::Execution(const Parametres_Globaux &parametres, QSqlDatabase db, Transfert *journal,
                     Interface_Utilisateur *interface_utilisateur, const QString &dossier_programme,
                     const Durees_Moteur &durees, QObject *parent)
    : QObject(parent)
    , m_parametres(parametres)
    , m_journal(journal)
    , m_interface(this)
    , m_ui(&m_interface)
    , m_dossier(dossier_programme)
    , m_durees(durees)
    , m_registre(db)
    , m_liaisons(dossier_programme)
{
    static Interface_Utilisateur silence;
    m_interface.Definir_Cible(interface_utilisateur ? interface_utilisateur : &silence);
    m_liaisons.Definir_Pins(parametres);
    m_registre.Definir_Poste(Identifiant_Poste(m_dossier));
    // The outcome sounds the main window plays; a shop's own files are left alone.
    Installer_Sons(m_dossier);

    for (Operateur op : Tous_Les_Operateurs) {
        Etat_Operateur &e = etat(op);
        for (QTimer *t : {&e.attente_timer, &e.attente_credit_timer, &e.ping_timer, &e.cscs_timer,
                          &e.credit_requette_timer})
            t->setSingleShot(true);
        e.sonde_timer.setInterval(m_durees.Sonde_Appareil);
        connect(&e.sonde_timer, &QTimer::timeout, this, [this, op] { sonder(op); });
        e.attente_timer.setInterval(m_durees.Attente);
        e.attente_credit_timer.setInterval(m_durees.Attente_Credit);
        e.ping_timer.setInterval(m_durees.Ping);
        e.cscs_timer.setInterval(m_durees.CSCS_GSM);
        e.credit_requette_timer.setInterval(m_durees.Credit_Requette);
        connect(&e.attente_timer, &QTimer::timeout, this, [this, op] { sans_reponse(op); });
        connect(&e.attente_credit_timer, &QTimer::timeout, this, [this, op] { sans_reponse_consultation(op); });
        connect(&e.ping_timer, &QTimer::timeout, this, [this, op] { sans_reponse_ping(op); });
        connect(&e.cscs_timer, &QTimer::timeout, this, [this, op] { premiere_lecture(op); });
        connect(&e.credit_requette_timer, &QTimer::timeout, this, [this, op] { lecture_periodique(op); });

        Liaison &l = m_liaisons[op];
        connect(&l, &Liaison::Reponse_Flexy, this, [this, op](const QString &r) { Flexy_Traitement(op, r); });
        connect(&l, &Liaison::Reponse_Consultation, this,
                [this, op](const QString &r) { Consultation_Traitement(op, r); });
        connect(&l, &Liaison::Operation_Suivante_Demandee, this, [this, op] { liaison_reinitialisee(op); });
        l.Definir_Delai_Silence(m_durees.Silence_Appareil);
        connect(&l, &Liaison::Appareil_Muet, this, [this, op] { appareil_muet(op); });
        // After the reader is done with the bytes that brought the device back.
        connect(&l, &Liaison::Appareil_Revenu, this, [this, op] { appareil_revenu(op); }, Qt::QueuedConnection);
    }
}

Execution::~Execution()
{
    for (Etat_Operateur &e : m_etats)
        for (QTimer *t : {&e.attente_timer, &e.attente_credit_timer, &e.ping_timer, &e.cscs_timer,
                          &e.credit_requette_timer, &e.sonde_timer})
            t->stop();
    // The session ends: what is still queued was never sent, what is in a dialogue may have been.
    for (const std::function<bool(QString *)> &f : m_ecritures_en_attente)
        if (!f(nullptr))
            break;
    m_registre.Recuperer_Operations(nullptr);
}

Execution::Etat_Operateur &Execution::etat(Operateur op)
{
    return m_etats[size_t(rang(op))];
}

const Execution::Etat_Operateur &Execution::etat(Operateur op) const
{
    return m_etats[size_t(rang(op))];
}

// ---------------------------------------------------------------------------------------------
// Small helpers

void Execution::definir_etat_port(Operateur op, int valeur)
{
    Liaison &l = m_liaisons[op];
    if (l.Etat_Port == valeur)
        return;
    l.Etat_Port = valeur;
    Q_EMIT Etat_Port_Change(op, valeur);
}

void Execution::son(Son s)
{
    if (m_parametres.Jouer_Sons)
        m_ui->Jouer_Son(s);
}

void Execution::credit_label(Operateur op, const QString &texte)
{
    etat(op).texte_credit = texte;
    m_ui->Afficher_Credit(op, texte);
}

void Execution::journal_jour(Operateur op, const QString &ligne)
{
    m_liaisons[op].Tracer(QString(), ligne);
}

bool Execution::ecrire(const std::function<void()> &ecriture)
{
    try {
        ecriture();
        return true;
    } catch (const Erreur_Liaison &) {
        return false;
    }
}

bool Execution::ligne_libre(Operateur op)
{
    const Liaison &l = m_liaisons[op];
    return l.Etat_Port == 0 && !l.Port_Occupe;
}

void Execution::erreur_sql(const QString &erreur)
{
    // A lost server is told once by the main window's notice, never by a box opened inside a
    // reply handler.
    if (erreur == Message_Base_Perdue())
        return;
    m_ui->Afficher_Erreur(erreur);
}

void Execution::ecrire_issue(const std::function<bool(QString *)> &ecriture)
{
    // Behind an unwritten outcome, a later one waits its turn: a row's steps keep their order.
    if (!m_ecritures_en_attente.empty()) {
        m_ecritures_en_attente.push_back(ecriture);
        return;
    }
    QString erreur;
    if (ecriture(&erreur))
        return;
    if (erreur == Message_Base_Perdue()) {
        // Each step is written so that running it again changes nothing twice.
        m_ecritures_en_attente.push_back(ecriture);
        return;
    }
    erreur_sql(erreur);
}

void Execution::Reprendre_Apres_Reconnexion()
{
    while (!m_ecritures_en_attente.empty()) {
        QString erreur;
        if (!m_ecritures_en_attente.front()(&erreur)) {
            if (erreur == Message_Base_Perdue())
                return;
            erreur_sql(erreur);
        }
        m_ecritures_en_attente.pop_front();
    }
    for (Operateur op : Tous_Les_Operateurs)
        if (ligne_libre(op) && !etat(op).file.empty())
            Envoyer_la_requette(op);
}

QList<int> Execution::Recuperer_Operations_Interrompues()
{
    QString erreur;
    const QList<Registre_Journal::Operation_Inconnue> inconnues = m_registre.Recuperer_Operations(&erreur);
    if (!erreur.isEmpty())
        erreur_sql(erreur);
    QList<int> ids;
    for (const Registre_Journal::Operation_Inconnue &o : inconnues) {
        ids << o.Transfert_ID;
        // The first reading of that telephone settles it, before anything else goes out on it.
        const Operateur op = Operateur_Du_Numero(o.Correspondant_Num);
        if (op != Aucun_Operateur && !etat(op).a_regler.contains(o.Transfert_ID))
            etat(op).a_regler << o.Transfert_ID;
    }
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Launch and queues

int Execution::Lancer_Operation(Mode_Operation mode, int user_id, const QString &client, const QString &numero,
                                double montant, double supplement, int reponse, const QString &choix,
                                QString *erreur)
{
    return lancer(mode, user_id, client, numero, montant, supplement, reponse, choix, erreur, 0, nullptr);
}

int Execution::Relancer_Operation(int ancien_id, int user_id, Registre_Journal::Refus *refus, QString *erreur)
{
    const Registre_Journal::Ligne_Stockee a = m_registre.Lire_Operation(ancien_id, erreur);
    if (!a.trouvee) {
        if (refus)
            *refus = Registre_Journal::Refus::Introuvable;
        return 0;
    }
    const Ligne_Transfert *copie = m_journal ? m_journal->Ligne_Par_ID(ancien_id) : nullptr;
    const int id = lancer(a.Mode_ID, user_id, copie ? copie->client : QString(), a.Correspondant_Num, a.Montant,
                          a.Supplement, a.Reponse, a.Choix, erreur, ancien_id, refus);
    if (id != 0) {
        Retirer_Des_Files(ancien_id);
        // Kept as evidence when its request reached a telephone, gone otherwise.
        if (m_journal)
            m_journal->Recharger_Ligne(ancien_id);
    }
    return id;
}

int Execution::lancer(Mode_Operation mode, int user_id, const QString &client, const QString &numero, double montant,
                      double supplement, int reponse, const QString &choix, QString *erreur, int remplace,
                      Registre_Journal::Refus *refus)
{
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QTime heure(maintenant.time().hour(), maintenant.time().minute(), maintenant.time().second());

    Registre_Journal::Nouvelle_Operation n;
    n.Mode_ID = mode;
    n.Correspondant_Num = numero;
    n.Montant = montant;
    n.Supplement = supplement;
    n.Date = maintenant.date();
    n.Heure = heure;
    // Waiting, stored: until the link takes it, no reader takes it for a failure.
    n.Status = mode == Mode_Operation::Reception ? Statut_Transfert::Reception
             : mode == Mode_Operation::Manque ? Statut_Transfert::Manque : Statut_Transfert::En_Attente;
    n.Reponse = reponse;
    n.Choix = choix;
    n.User_ID = user_id;
    n.DateHeure = Horodatage(maintenant);
    const int id = m_registre.Inserer_Operation(n, erreur, remplace, refus);
    if (id == 0)
        return 0;

    if (m_journal) {
        Ligne_Transfert l;
        l.Transfert_ID = id;
        l.Mode_ID = mode;
        l.Correspondant_Num = numero;
        l.client = client;
        l.Montant_Transfert = montant;
        l.Supplement = supplement;
        l.Date = n.Date;
        l.Heure = heure;
        l.Status = n.Status;
        l.User_ID = user_id;
        l.Reponse = reponse;
        l.Choix = n.Choix.left(255);
        l.DateHeure = n.DateHeure;
        m_journal->Ajouter_Ligne(l);
    }
    son(Son::Valide);

    const Operateur op = Operateur_Du_Numero(numero);
    if (op == Aucun_Operateur)
        return id;
    Ligne_File f;
    f.Transfert_ID = id;
    f.Numero = numero;
    f.Montant = montant;
    f.Date = maintenant;
    f.Mode_ID = mode;
    f.Reponse = reponse;
    f.Choix = choix;
    mettre_en_file(op, f);
    if (m_liaisons[op].Etat_Port == 0)
        Envoyer_la_requette(op);
    return id;
}

void Execution::Ajouter_Activation_Mobilis(const QString &numero, const QString &n_serie)
{
    Ligne_File f;
    f.Mode_ID = Mode_Operation::Activation_Mobilis;
    f.Numero = numero;
    f.N_Serie = n_serie;
    f.Date = QDateTime::currentDateTime();
    etat(Mobilis).file.push_back(f);
    ajout_file();
    Envoyer_la_requette(Mobilis);
}

void Execution::ajout_file()
{
    m_annulation_demandee = false;
    m_annulation_armee = false;
}

void Execution::mettre_en_file(Operateur op, const Ligne_File &ligne)
{
    Etat_Operateur &e = etat(op);
    const Liaison &l = m_liaisons[op];
    // A reading whose figure is still to come becomes this operation's old balance; one whose
    // figure is already written (its health tail is running) does not.
    const bool lecture_en_cours = l.Etat_Port == 2 && !e.lecture_faite;
    if (!lecture_en_cours && e.file.empty())
        ajouter_paire(op, ligne.Transfert_ID, 0, 0);
    else if (!e.file.empty())
        e.file.back().Suivant_ID = ligne.Transfert_ID;
    else
        e.credit_suivant_id = ligne.Transfert_ID;
    e.file.push_back(ligne);
    ajout_file();
    ajouter_paire(op, 0, ligne.Transfert_ID, ligne.Montant);
}

void Execution::ajouter_paire(Operateur op, int suivant, int precedent, double montant)
{
    Etat_Operateur &e = etat(op);
    if (!e.consulter)
        return;
    Ligne_File signal;
    signal.Numero = Ligne_File::Numero_Fictif;
    signal.Montant = 10;
    signal.Mode_ID = Ligne_File::Mode_Signal;
    signal.Date = QDateTime::currentDateTime();
    e.file.push_back(signal);
    ajout_file();
    Ligne_File credit;
    credit.Numero = Ligne_File::Numero_Fictif;
    credit.Montant = montant;
    credit.Mode_ID = Ligne_File::Mode_Credit;
    credit.Suivant_ID = suivant;
    credit.Precedent_ID = precedent;
    credit.Date = signal.Date;
    e.file.push_back(credit);
    ajout_file();
}

void Execution::Definir_Consulter_Avec_Chaque_Operation(bool consulter)
{
    for (Etat_Operateur &e : m_etats)
        e.consulter = consulter;
}

void Execution::Definir_Consulter_Avec_Chaque_Operation(Operateur op, bool consulter)
{
    etat(op).consulter = consulter;
}

bool Execution::Retirer_Operation_De_La_File(Operateur op, int transfert_id)
{
    if (transfert_id == 0)
        return false;
    Etat_Operateur &e = etat(op);
    bool retiree = false;
    for (auto it = e.file.begin(); it != e.file.end();) {
        if (!it->Est_Menage() && it->Transfert_ID == transfert_id) {
            it = e.file.erase(it);
            retiree = true;
            continue;
        }
        if (it->Suivant_ID == transfert_id)
            it->Suivant_ID = 0;
        if (it->Precedent_ID == transfert_id)
            it->Precedent_ID = 0;
        ++it;
    }
    return retiree;
}

bool Execution::Retirer_Des_Files(int transfert_id)
{
    bool retiree = false;
    for (Operateur op : Tous_Les_Operateurs)
        retiree = Retirer_Operation_De_La_File(op, transfert_id) || retiree;
    return retiree;
}

bool Execution::Consulter_Avec_Chaque_Operation(Operateur op) const
{
    return etat(op).consulter;
}

void Execution::Envoyer_la_requette(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    e.credit_requette_timer.stop();
    if (appliquer_port_differe(op) && e.file.empty()) {
        // The new device shows its balance and gauges (or its absence).
        Envoyer_Requette_credit(op);
        return;
    }
    if (l.Port().ComNumber() == 0) {
        m_ui->Afficher_Message(QStringLiteral("L'appareil de \"") + Nom_Operateur(op)
                               + QStringLiteral("\" n'est pas branché!"));
        return;
    }
    if (l.Muet() && !l.Occupee()) {
        echouer_file_muette(op);
        return;
    }
    // One exchange at a time: a row is taken only by an idle link.
    if (e.file.empty() || l.Port_Occupe || l.Etat_Port != 0)
        return;
    l.Port_Occupe = true;
    journal_jour(op, QStringLiteral("\r\n\r\n"));
    e.courante = e.file.front();
    e.file.pop_front();
    e.credit_precedent_id = e.courante.Precedent_ID;
    e.credit_suivant_id = e.courante.Suivant_ID;
    switch (e.courante.Mode_ID) {
    case Ligne_File::Mode_Credit:
        e.compteur_essais = 0;
        Envoyer_Requette_credit(op);
        break;
    case Ligne_File::Mode_Signal:
        e.compteur_essais = 0;
        Envoyer_Requette_CSQ(op);
        break;
    default:
        if (!regler_avant_envoi(op))
            demarrer_transfert(op);
        break;
    }
}

bool Execution::regler_avant_envoi(Operateur op)
{
    Etat_Operateur &e = etat(op);
    if (e.a_regler.isEmpty())
        return false;
    if (!e.reglement_tente) {
        // The operation waits at the head of its queue behind a balance reading.
        e.reglement_tente = true;
        e.file.push_front(e.courante);
        e.courante = Ligne_File();
        e.credit_precedent_id = 0;
        e.credit_suivant_id = 0;
        e.compteur_essais = 0;
        Envoyer_Requette_credit(op);
        return true;
    }
    // The reading brought no figure: what it should have settled is left to a person, and the
    // telephone works again.
    const QString message =
        QStringLiteral("RÉSULTAT INCONNU: SOLDE NON LU AVANT L'ENVOI SUIVANT, RÉGLEZ-LA À LA MAIN");
    for (int id : std::as_const(e.a_regler)) {
        if (m_journal)
            m_journal->Modifier_Ligne(id, [&](Ligne_Transfert &t) {
                if (t.Status == Statut_Transfert::Inconnu) {
                    t.Verification = Verification_Solde_Non_Lu;
                    t.Message_Transfert = message;
                }
            });
        ecrire_issue([this, id, message](QString *err) { return m_registre.Marquer_Non_Verifiable(id, message, err); });
    }
    e.a_regler.clear();
    e.reglement_tente = false;
    return false;
}

void Execution::Envoi_Manuel(Operateur op)
{
    m_liaisons[op].Port_Occupe = false;
    Envoyer_la_requette(op);
}

void Execution::plus_tard_suivante(Operateur op)
{
    etat(op).etape = Etape::Aucune;
    QTimer::singleShot(0, this, [this, op] { Lancer_Operation_Suivante(op); });
}

void Execution::Lancer_Operation_Suivante(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    e.attente_timer.stop();
    e.etape = Etape::Aucune;
    ++e.generation_sms;
    const int termine = e.courante.Est_Menage() ? 0 : e.courante.Transfert_ID;
    e.courante = Ligne_File();
    if (termine != 0)
        Q_EMIT Operation_Terminee(termine);

    if (e.file.empty()) {
        e.compteur_essais = 0;
        if (e.consulter) {
            l.Port_Occupe = false;
            definir_etat_port(op, 0);
            Envoyer_Requette_credit(op);
            return;
        }
    }
    l.Port_Occupe = false;
    definir_etat_port(op, 0);
    Envoyer_la_requette(op);
}

void Execution::Annuler_operation()
{
    m_annulation_demandee = true;
}

void Execution::Touche_Zero()
{
    if (m_annulation_armee)
        m_annulation_demandee = true;
    else
        m_annulation_armee = true;
}

// ---------------------------------------------------------------------------------------------
// Transfer dialogue

void Execution::demarrer_transfert(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    const Ligne_File &c = e.courante;
    if (op == Mobilis && c.Mode_ID == Mode_Operation::Activation_Mobilis) {
        demarrer_sms(op);
        return;
    }
    const Parametres_Operateur &po = m_parametres.Operateur(op);
    const QString requete = Construire_Requete_Transfert(
        op, c.Mode_ID, c.Numero, c.Montant, c.Reponse, po.Pin,
        op == Mobilis ? Get_Additionnel_Cod_Mobilis(m_dossier) : QString());
    if (requete.isEmpty()) {
        plus_tard_suivante(op);
        return;
    }
    const QString refus = Refus_Texte_Commande(requete);
    if (!refus.isEmpty()) {
        m_ui->Afficher_Message(refus);
        plus_tard_suivante(op);
        return;
    }
    // The database row decides: only a row still waiting goes out, and from now on every reader
    // knows it may reach the operator.
    bool pris = false;
    QString erreur;
    if (!m_registre.Prendre(c.Transfert_ID, &pris, &erreur)) {
        if (erreur != Message_Base_Perdue()) {
            erreur_sql(erreur);
            plus_tard_suivante(op);
            return;
        }
        // The server is gone: nothing is sent that could not be recorded. The row waits at the
        // head of its queue for the reconnection.
        e.file.push_front(c);
        e.courante = Ligne_File();
        e.etape = Etape::Aucune;
        l.Port_Occupe = false;
        definir_etat_port(op, 0);
        return;
    }
    if (!pris) {
        if (m_journal)
            m_journal->Recharger_Ligne(c.Transfert_ID);
        plus_tard_suivante(op);
        return;
    }

    l.Port_Occupe = true;
    definir_etat_port(op, 1);
    e.etape = Etape::Requete_Envoyee;
    const QString commande = Commande_CUSD(Coder_Requete(requete, l.Mode_Codage));
    if (!ecrire([&] { l.Ecrire_Commande(commande); })) {
        // Nothing went out: a plain failure, its debt given back, which the user can relaunch.
        procedure_Echec(op, Message_Eteint, true);
        echec_ecriture(op, true);
        return;
    }
    l.Tracer_Ecriture(commande);
    procedure_envoi_en_cours(op);
}

void Execution::demarrer_sms(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    const Ligne_File &c = e.courante;
    QString destination = c.Numero.isEmpty() ? QStringLiteral("444") : QStringLiteral("600");
    const QString texte = c.Numero.isEmpty() ? c.N_Serie : Demasquer_Numero(c.Numero);
    if (m_parametres.En_Developpement)
        destination = Numero_Test_SMS;
    QString refus = Refus_Texte_Commande(texte);
    if (refus.isEmpty())
        refus = Refus_Texte_SMS(texte);
    if (!refus.isEmpty()) {
        Q_EMIT Activation_Mobilis_Echouee(c.Numero, c.N_Serie, refus);
        plus_tard_suivante(op);
        return;
    }
    l.Port_Occupe = true;
    definir_etat_port(op, 1);
    e.etape = Etape::SMS;
    const int generation = ++e.generation_sms;
    if (!ecrire([&] { l.Ecrire_Ligne(Commande_Mode_SMS()); })) {
        Q_EMIT Activation_Mobilis_Echouee(c.Numero, c.N_Serie, Message_Sms_Non_Ecrit);
        echec_ecriture(op, true);
        return;
    }
    QTimer::singleShot(m_durees.Pause_SMS, this,
                       [=] { etape_sms(op, generation, 1, destination, texte); });
}

void Execution::etape_sms(Operateur op, int generation, int etape, const QString &destination,
                          const QString &texte)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    if (generation != e.generation_sms || e.etape != Etape::SMS)
        return;
    if (etape == 1) {
        if (!ecrire([&] { l.Ecrire_Ligne(QStringLiteral("AT+CMGS=\"") + destination + QLatin1Char('"')); })) {
            Q_EMIT Activation_Mobilis_Echouee(e.courante.Numero, e.courante.N_Serie, Message_Sms_Non_Ecrit);
            echec_ecriture(op, true);
            return;
        }
        QTimer::singleShot(m_durees.Pause_SMS, this,
                           [=] { etape_sms(op, generation, 2, destination, texte); });
        return;
    }
    if (!ecrire([&] { l.Ecrire_Texte_SMS(texte); })) {
        Q_EMIT Activation_Mobilis_Echouee(e.courante.Numero, e.courante.N_Serie, Message_Sms_Non_Ecrit);
        echec_ecriture(op, true);
        return;
    }
    // The network's +CMGS ends the activation; without it the link moves on after the
    // no-answer time.
    e.attente_timer.start(m_durees.Attente);
}

void Execution::echec_ecriture(Operateur op, bool dialogue)
{
    Etat_Operateur &e = etat(op);
    m_ui->Afficher_Signal(op, 0);
    credit_label(op, Telephone_Eteint);
    m_ui->Afficher_Attente(op, Telephone_Eteint);
    if (op == Mobilis)
        m_ui->Afficher_Bonus(op, QString());
    // The link stays busy for the no-answer time (the device may come back), then moves on.
    if (dialogue) {
        e.etape = Etape::Echec_Ecriture;
        e.attente_timer.start(m_durees.Attente);
    } else {
        e.ping_timer.stop();
        e.attente = Attente_Consultation::Echec_Ecriture;
        e.attente_credit_timer.start(m_durees.Attente_Credit);
    }
}

void Execution::Flexy_Traitement(Operateur op, const QString &r)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];

    switch (e.etape) {
    case Etape::Aucune:
    case Etape::Echec_Ecriture:
        return;
    case Etape::SMS:
        if (Classer_Flexy_Mobilis(r, Mode_Operation::Activation_Mobilis).action == Action_Flexy::Message_Envoye) {
            m_ui->Afficher_Attente(Mobilis, QStringLiteral("Message envoyé"));
            Lancer_Operation_Suivante(op);
            m_ui->Afficher_Fenetre_Contrat();
        } else if (const QString rapport = Rapport_Erreur_SMS(r); !rapport.isEmpty()) {
            const Ligne_File c = e.courante;
            Lancer_Operation_Suivante(op);
            Q_EMIT Activation_Mobilis_Echouee(
                c.Numero, c.N_Serie,
                QStringLiteral("Le téléphone de Mobilis a répondu \"%1\": le message d'activation n'est pas parti!")
                    .arg(rapport));
        }
        return;
    case Etape::Annulation_Envoyee: {
        // After a refused Mobilis menu the failure is recorded: the network's answer only ends
        // the dialogue.
        if (op == Mobilis) {
            Lancer_Operation_Suivante(op);
            return;
        }
        const Decision_Flexy d = op == Djezzy
            ? Classer_Flexy_Djezzy(r, false)
            : Classer_Flexy_Ooredoo(r, false, e.courante.Montant);
        switch (d.action) {
        case Action_Flexy::Confirmer:
        case Action_Flexy::Annuler:
            // A menu again: a cancelled transfer is never confirmed.
            Envoyer_Annulation(op);
            break;
        case Action_Flexy::Succes:
            procedure_Succes(op, r, d.livraison);
            Lancer_Operation_Suivante(op);
            break;
        case Action_Flexy::Echec:
            procedure_Echec(op, r);
            Lancer_Operation_Suivante(op);
            break;
        default:
            break;
        }
        return;
    }
    case Etape::Requete_Envoyee:
    case Etape::Confirmation_Envoyee:
        break;
    }

    Decision_Flexy d;
    switch (op) {
    case Djezzy: d = Classer_Flexy_Djezzy(r, m_annulation_demandee); break;
    case Ooredoo: d = Classer_Flexy_Ooredoo(r, m_annulation_demandee, e.courante.Montant); break;
    default: d = Classer_Flexy_Mobilis(r, e.courante.Mode_ID); break;
    }
    if (e.etape == Etape::Confirmation_Envoyee)
        d = Apres_Confirmation(d, r);
    if (!d.trace.isEmpty())
        journal_jour(op, d.trace + r + l.Heure());

    switch (d.action) {
    case Action_Flexy::Annuler:
        m_annulation_demandee = false;
        Envoyer_Annulation(op);
        procedure_Annulation(op);
        break;
    case Action_Flexy::Confirmer:
        Envoyer_Confirmation(op, d.reponse_menu);
        break;
    case Action_Flexy::Refuser_Menu:
        // Answering "0" would pick Mobilis's cancel choice as a confirmation: cancel openly and
        // record the failure with the menu as its message.
        procedure_Echec(op, r);
        if (Envoyer_Annulation(op)) {
            e.etape = Etape::Annulation_Envoyee;
            e.attente_timer.start(m_durees.Attente);
        }
        break;
    case Action_Flexy::Succes:
        procedure_Succes(op, r, d.livraison);
        Lancer_Operation_Suivante(op);
        break;
    case Action_Flexy::Confirmer_Et_Succes:
        procedure_Confirmation(op);
        procedure_Succes(op, r, true);
        Lancer_Operation_Suivante(op);
        break;
    case Action_Flexy::Echec:
        procedure_Echec(op, r);
        Lancer_Operation_Suivante(op);
        break;
    case Action_Flexy::Message_Envoye:
        m_ui->Afficher_Attente(Mobilis, QStringLiteral("Message envoyé"));
        Lancer_Operation_Suivante(op);
        m_ui->Afficher_Fenetre_Contrat();
        break;
    case Action_Flexy::Attendre:
        break;
    }
}

void Execution::Envoyer_Confirmation(Operateur op, const QString &reponse)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    const QString commande = Commande_CUSD(Coder_Requete(reponse, l.Mode_Codage));
    if (!ecrire([&] { l.Ecrire_Commande(commande); })) {
        // The menu was not answered: the network drops it and nothing is transferred.
        procedure_Echec(op, Message_Eteint);
        echec_ecriture(op, true);
        return;
    }
    l.Tracer_Ecriture(commande);
    procedure_Confirmation(op);
    e.attente_timer.start(m_durees.Attente);
}

bool Execution::Envoyer_Annulation(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    const Annulation_USSD a = Requete_Annulation(op, m_parametres.Ooredoo_.Requette_Credit);
    const QString commande = Commande_CUSD(Coder_Requete(a.texte, l.Mode_Codage), a.type);
    if (!ecrire([&] { l.Ecrire_Commande(commande); })) {
        echec_ecriture(op, true);
        return false;
    }
    l.Tracer_Ecriture(commande);
    e.attente_timer.start(m_durees.Attente);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Outcomes

void Execution::procedure_envoi_en_cours(Operateur op)
{
    Etat_Operateur &e = etat(op);
    e.attente_timer.start(m_durees.Attente);
    m_ui->Afficher_Attente(op, QStringLiteral("Envoi en cours"));
    // The debt was charged when the row was taken, with the row's own state.
    if (m_journal)
        m_journal->Modifier_Ligne(e.courante.Transfert_ID, [](Ligne_Transfert &t) { t.Status = Statut_Transfert::En_Cours; });
}

void Execution::procedure_Confirmation(Operateur op)
{
    Etat_Operateur &e = etat(op);
    const int id = e.courante.Transfert_ID;
    m_ui->Afficher_Attente(op, QStringLiteral("Confirmation"));
    m_journal->Modifier_Ligne(id, [](Ligne_Transfert &t) {
        t.Status = Statut_Transfert::Succes;
        t.Message_Transfert = Confirmation_Envoyee;
    });
    ecrire_issue([this, id](QString *erreur) { return m_registre.Reussir(id, Confirmation_Envoyee, erreur); });
    son(Son::Succes);
    e.etape = Etape::Confirmation_Envoyee;
}

void Execution::procedure_Succes(Operateur op, const QString &reponse, bool livraison)
{
    Etat_Operateur &e = etat(op);
    const int id = e.courante.Transfert_ID;
    e.attente_timer.stop();
    m_ui->Afficher_Attente(op, QString());
    const QString message = Registre_Journal::Message_Tronque(reponse);
    if (e.etape == Etape::Requete_Envoyee) {
        if (!livraison) {
            // A cancellation notice before any confirmation: nothing was delivered.
            procedure_Echec(op, reponse);
            return;
        }
        // Delivered without a menu: the operation is done, in the database as in the view, so
        // that a relaunch cannot send it twice.
        m_journal->Modifier_Ligne(id, [&](Ligne_Transfert &t) {
            t.Status = Statut_Transfert::Succes;
            t.Message_Transfert = message;
        });
        ecrire_issue([this, id, message](QString *erreur) { return m_registre.Reussir(id, message, erreur); });
        son(Son::Succes);
        e.etape = Etape::Confirmation_Envoyee;
    } else {
        m_journal->Modifier_Ligne(id, [&](Ligne_Transfert &t) { t.Message_Transfert = message; });
        ecrire_issue([this, id, message](QString *erreur) { return m_registre.Message(id, message, erreur); });
    }
    m_ui->Rafraichir_Recap();
}

void Execution::procedure_Echec(Operateur op, const QString &reponse, bool jamais_envoyee)
{
    Etat_Operateur &e = etat(op);
    const int id = e.courante.Transfert_ID;
    e.attente_timer.stop();
    m_ui->Afficher_Attente(op, QString());
    const QString message = Registre_Journal::Message_Tronque(reponse);
    m_journal->Modifier_Ligne(id, [&](Ligne_Transfert &t) {
        t.Status = Statut_Transfert::Echec;
        t.Message_Transfert = message;
    });
    // The stored row decides what debt goes back, whether or not the copy holds it.
    ecrire_issue([this, id, message, jamais_envoyee](QString *erreur) {
        return m_registre.Echouer(id, message, erreur, jamais_envoyee);
    });
    son(Son::Echec);
}

void Execution::procedure_Inconnue(Operateur op, const QString &message)
{
    Etat_Operateur &e = etat(op);
    const int id = e.courante.Transfert_ID;
    e.attente_timer.stop();
    const QString texte = Registre_Journal::Message_Tronque(message);
    if (m_journal)
        m_journal->Modifier_Ligne(id, [&](Ligne_Transfert &t) {
            t.Status = Statut_Transfert::Inconnu;
            t.Message_Transfert = texte;
        });
    // Still charged: the balance read next says whether the network carried it out.
    ecrire_issue([this, id, texte](QString *erreur) { return m_registre.Rendre_Inconnue(id, texte, erreur); });
    if (!e.a_regler.contains(id))
        e.a_regler << id;
    son(Son::Echec);
    m_ui->Rafraichir_Recap();
}

void Execution::procedure_Annulation(Operateur op)
{
    Etat_Operateur &e = etat(op);
    const int id = e.courante.Transfert_ID;
    m_ui->Afficher_Attente(op, Annulee_Par_Utilisateur);
    m_journal->Modifier_Ligne(id, [](Ligne_Transfert &t) {
        t.Status = Statut_Transfert::Echec;
        t.Message_Transfert = Annulee_Par_Utilisateur;
    });
    // Nothing was delivered: the customer owes nothing for it.
    ecrire_issue([this, id](QString *erreur) { return m_registre.Echouer(id, Annulee_Par_Utilisateur, erreur); });
    son(Son::Echec);
    // The network's answer to the cancellation is awaited, not for ever.
    if (e.etape != Etape::Echec_Ecriture) {
        e.etape = Etape::Annulation_Envoyee;
        e.attente_timer.start(m_durees.Attente);
    }
}

void Execution::sans_reponse(Operateur op)
{
    Etat_Operateur &e = etat(op);
    e.attente_timer.stop();
    switch (e.etape) {
    case Etape::Aucune:
        return;
    case Etape::Requete_Envoyee:
        m_ui->Afficher_Attente(op, QStringLiteral("Aucune Réponse de l'opérateur"));
        // The request was written: the network may have carried it out whatever the device
        // says now. The next balance reading settles it.
        procedure_Inconnue(op, (m_liaisons[op].Muet() ? Message_Telephone_Muet() : Aucune_Reponse)
                                   + QStringLiteral(": RÉSULTAT INCONNU, VÉRIFICATION PAR LE SOLDE"));
        break;
    case Etape::Confirmation_Envoyee:
        m_ui->Afficher_Attente(op, QStringLiteral("Aucune Réponse de l'opérateur"));
        if (e.courante.Transfert_ID != 0)
            procedure_Inconnue(op, QStringLiteral("CONFIRMATION ENVOYÉE, RÉPONSE FINALE NON REÇUE: RÉSULTAT INCONNU, "
                                                  "VÉRIFICATION PAR LE SOLDE"));
        break;
    case Etape::Annulation_Envoyee:
    case Etape::SMS:
        m_ui->Afficher_Attente(op, QStringLiteral("Aucune Réponse de l'opérateur"));
        if (e.etape == Etape::SMS)
            Q_EMIT Activation_Mobilis_Echouee(e.courante.Numero, e.courante.N_Serie,
                                              QStringLiteral("Le réseau n'a pas confirmé le message d'activation "
                                                             "Mobilis: il n'est peut-être pas parti. Vérifiez avant de "
                                                             "le renvoyer."));
        break;
    case Etape::Echec_Ecriture:
        break;
    }
    Lancer_Operation_Suivante(op);
}

// ---------------------------------------------------------------------------------------------
// Consultation and health

void Execution::Envoyer_Requette_credit(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    if (!l.Occupee())
        appliquer_port_differe(op);
    if (l.Port().ComNumber() == 0 || l.Muet()) {
        // Nothing is written: the link is left idle, never busy without a timer.
        liberer_lecture(op);
        if (l.Muet()) {
            afficher_muet(op);
            return;
        }
        m_ui->Afficher_Signal(op, 0);
        m_ui->Afficher_Batterie(op, 0, false);
        credit_label(op, QStringLiteral("Téléphone débranché!"));
        m_ui->Afficher_Attente(op, QStringLiteral("Téléphone débranché!"));
        if (op == Mobilis)
            m_ui->Afficher_Bonus(op, QString());
        return;
    }
    journal_jour(op, QStringLiteral("\r\n\r\n"));
    definir_etat_port(op, 2);
    l.Port_Occupe = true;
    e.lecture_faite = false;
    e.inattendus = 0;
    if (!Envoyer_Requette_Credit(op)) {
        echec_ecriture(op, false);
        return;
    }
    m_ui->Afficher_Attente(op, QStringLiteral("Consultation de crédit!"));
}

bool Execution::Envoyer_Requette_Credit(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    const QString requete = m_parametres.Operateur(op).Requette_Credit;
    const QString refus = Refus_Texte_Commande(requete);
    if (!refus.isEmpty()) {
        m_ui->Afficher_Message(refus);
        return false;
    }
    const QString commande = Commande_CUSD(Coder_Requete(requete, l.Mode_Codage));
    if (!ecrire([&] { l.Ecrire_Commande(commande); }))
        return false;
    e.attente = Attente_Consultation::Requete_Credit;
    e.attente_credit_timer.start(m_durees.Attente_Credit);
    return true;
}

void Execution::Envoyer_Requette_CSQ(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    definir_etat_port(op, 2);
    e.lecture_faite = true; // a signal row reads no balance
    e.inattendus = 0;
    if (!ecrire([&] { l.Ecrire_Commande(QStringLiteral("AT+CSQ")); })) {
        echec_ecriture(op, false);
        return;
    }
    e.attente = Attente_Consultation::Aucune;
    e.ping_timer.start(m_durees.Ping);
}

void Execution::ecrire_suite(Operateur op, const QString &commande, bool trace_csq)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    if (!ecrire([&] { l.Ecrire_Commande(commande); })) {
        echec_ecriture(op, false);
        return;
    }
    if (trace_csq)
        l.Tracer_CSQ();
    e.attente = Attente_Consultation::Suite;
    e.attente_credit_timer.start(m_durees.Attente_Credit);
}

void Execution::Consultation_Traitement(Operateur op, const QString &r)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    const bool ping_actif = e.ping_timer.isActive();
    const bool credit_actif = e.attente_credit_timer.isActive();
    e.attente_credit_timer.stop();
    e.ping_timer.stop();

    const Decision_Consultation d = Classer_Consultation(op, r);
    switch (d.action) {
    case Action_Consultation::Lecture_Credit:
        enregistrer_lecture(op, r, d.position_credit);
        if (op == Djezzy)
            ecrire_suite(op, Commande_CUSD(Coder_Requete(QStringLiteral("*700#"), l.Mode_Codage)), false);
        else
            ecrire_suite(op, QStringLiteral("AT+CSQ"), true);
        break;
    case Action_Consultation::Ecrire_700:
        ecrire_suite(op, Commande_CUSD(Coder_Requete(QStringLiteral("*700#"), l.Mode_Codage)), false);
        break;
    case Action_Consultation::Ecrire_CSQ:
        ecrire_suite(op, QStringLiteral("AT+CSQ"), false);
        break;
    case Action_Consultation::Mode_Codage_7:
        l.Mode_Codage = 7;
        Envoyer_Requette_credit(op);
        break;
    case Action_Consultation::Erreur:
        reessayer_ou_renoncer(op);
        break;
    case Action_Consultation::Redemander:
        Envoyer_Requette_credit(op);
        break;
    case Action_Consultation::Menu_Un: {
        const QString commande = Commande_CUSD(Coder_Requete(QStringLiteral("1"), l.Mode_Codage));
        ecrire_suite(op, commande, false);
        if (e.attente == Attente_Consultation::Suite)
            l.Tracer(commande, commande + QStringLiteral("    ") + l.Heure());
        break;
    }
    case Action_Consultation::Signal:
        m_ui->Afficher_Signal(op, Get_signal_quality(r));
        ecrire_suite(op, QStringLiteral("AT+CBC"), false);
        break;
    case Action_Consultation::Batterie:
        fin_consultation(op, true, r);
        break;
    case Action_Consultation::Inattendu:
        Procedure_Reponse_Inattendu_Consultation(op);
        break;
    case Action_Consultation::Rien:
        // Keep waiting for the real answer, within the same time limit.
        if (ping_actif)
            e.ping_timer.start(m_durees.Ping);
        else if (credit_actif)
            e.attente_credit_timer.start(m_durees.Attente_Credit);
        break;
    }
}

void Execution::enregistrer_lecture(Operateur op, const QString &r, qsizetype position)
{
    Etat_Operateur &e = etat(op);
    const Lecture_Credit lecture = Lire_Credit(op, r, position);
    e.credit = lecture.credit;
    e.bonus = lecture.bonus;
    Afficher_Les_Credits(op);
    e.credit_total = lecture.credit + lecture.bonus;
    const double chiffre = lecture.chiffre_journal;
    // Written in turn with the outcomes, kept for the reconnection when the server is gone. The
    // stored rows are written whether or not the copy shows them.
    const double credit = lecture.credit;
    const double bonus = lecture.bonus;
    ecrire_issue([this, op, credit, bonus, chiffre](QString *err) {
        return m_registre.Enregistrer_Lecture(int(op), credit, bonus, chiffre, err);
    });
    const int precedent = std::exchange(e.credit_precedent_id, 0);
    const int suivant = std::exchange(e.credit_suivant_id, 0);
    // First what waited for this reading, then the operation just finished.
    const QList<int> a_regler = std::exchange(e.a_regler, {});
    e.reglement_tente = false;
    for (int id : a_regler)
        verifier_par_solde(id, chiffre);
    if (precedent != 0 && !a_regler.contains(precedent))
        verifier_par_solde(precedent, chiffre);
    if (suivant != 0) {
        if (m_journal)
            m_journal->Modifier_Ligne(suivant, [&](Ligne_Transfert &t) { t.Ancien_Credit = chiffre; });
        ecrire_issue([this, suivant, chiffre](QString *err) { return m_registre.Ancien_Credit(suivant, chiffre, err); });
    }
    m_ui->Definir_Alerte_Credit(op, m_parametres.Operateur(op).Seil_Alerte_Credit > lecture.credit);
    e.lecture_faite = true;
}

void Execution::verifier_par_solde(int id, double chiffre)
{
    if (m_journal)
        m_journal->Modifier_Ligne(id, [&](Ligne_Transfert &t) { t.Nouveau_Credit = chiffre; });
    ecrire_issue([this, id, chiffre](QString *err) {
        const Registre_Journal::Verification v = m_registre.Verifier_Par_Solde(id, chiffre, err);
        if (!v.Ecrite)
            return false;
        if (v.Verification != Verification_Aucune) {
            if (m_journal)
                m_journal->Modifier_Ligne(id, [&](Ligne_Transfert &t) {
                    t.Status = v.Status;
                    t.Verification = v.Verification;
                    t.Ecart = v.Ecart;
                    if (!v.Message.isEmpty())
                        t.Message_Transfert = Registre_Journal::Message_Tronque(v.Message);
                });
            m_ui->Rafraichir_Recap();
        }
        return true;
    });
}

void Execution::Afficher_Les_Credits(Operateur op)
{
    const Etat_Operateur &e = etat(op);
    if (m_parametres.Masquer_Les_Credits) {
        credit_label(op, QStringLiteral("Crédit total: Masqué"));
        m_ui->Afficher_Bonus(op, e.bonus == 0 ? QString() : QStringLiteral("Bonus: Masqué"));
    } else {
        credit_label(op, QStringLiteral("Crédit total: ") + Formater_Montant_Credit(e.credit) + QStringLiteral(" DA"));
        m_ui->Afficher_Bonus(op, e.bonus == 0 ? QString()
                                              : QStringLiteral("Bonus: ") + Formater_Montant_Credit(e.bonus)
                                                    + QStringLiteral(" DA"));
    }
}

void Execution::reessayer_ou_renoncer(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    if (e.compteur_essais < 3) {
        ++e.compteur_essais;
        if (op == Ooredoo)
            journal_jour(op, QStringLiteral("REQUETTE RECURSIVE DE CREDIT  ") + l.Heure());
        Envoyer_Requette_credit(op);
        return;
    }
    if (e.texte_credit == QLatin1String("En attente..") || e.texte_credit == Telephone_Eteint)
        credit_label(op, QStringLiteral("Problème de réseau"));
    m_ui->Afficher_Attente(op, QStringLiteral("Problème de réseau"));
    son(Son::Echec);
    liberer_lecture(op);
    Envoyer_la_requette(op);
}

void Execution::liberer_lecture(Operateur op)
{
    Etat_Operateur &e = etat(op);
    e.attente = Attente_Consultation::Aucune;
    e.attente_credit_timer.stop();
    e.ping_timer.stop();
    e.lecture_faite = true;
    m_liaisons[op].Port_Occupe = false;
    definir_etat_port(op, 0);
}

void Execution::fin_consultation(Operateur op, bool batterie, const QString &reponse)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    if (batterie) {
        const Niveau_Batterie b = Get_Niveau_Batterie(reponse);
        m_ui->Afficher_Batterie(op, b.Niveau, b.En_Charge);
    }
    m_ui->Afficher_Attente(op, QString());
    liberer_lecture(op);
    if (e.file.empty() && m_parametres.Decon_Apr_Oper)
        l.Port().Fermer();
    else
        Envoyer_la_requette(op);
    if (m_parametres.Nbr_Minutes_Consultation_Credit != 0)
        e.credit_requette_timer.start(m_parametres.Nbr_Minutes_Consultation_Credit * m_durees.Minute);
}

void Execution::Procedure_Reponse_Inattendu_Consultation(Operateur op)
{
    Etat_Operateur &e = etat(op);
    credit_label(op, QStringLiteral("Consultation crédit changée"));
    if (op == Mobilis)
        m_ui->Afficher_Bonus(op, QString());
    // The health chain that follows ends the reading and takes the next row; a device that
    // keeps answering nonsense is left after three such replies.
    if (++e.inattendus >= 3) {
        fin_consultation(op, false, QString());
        return;
    }
    ecrire_suite(op, QStringLiteral("AT+CSQ"), true);
}

void Execution::sans_reponse_consultation(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    switch (e.attente) {
    case Attente_Consultation::Aucune:
        return;
    case Attente_Consultation::Requete_Credit:
        // A fresh port, then the request again; silence counts as an error would.
        l.Port().Recreer();
        reessayer_ou_renoncer(op);
        return;
    case Attente_Consultation::Suite:
        l.Port().Recreer();
        fin_consultation(op, false, QString());
        return;
    case Attente_Consultation::Echec_Ecriture:
        fin_consultation(op, false, QString());
        return;
    }
}

void Execution::sans_reponse_ping(Operateur op)
{
    m_liaisons[op].Destroy_Create_Com_Envoi();
}

void Execution::liaison_reinitialisee(Operateur op)
{
    Etat_Operateur &e = etat(op);
    // A link reset during a dialogue ends it as if the operator had not answered.
    if (e.etape != Etape::Aucune) {
        sans_reponse(op);
        return;
    }
    fin_consultation(op, false, QString());
}

void Execution::Envoyer_Requette_CSCS_GSM_A_Tous()
{
    for (Operateur op : {Ooredoo, Mobilis, Djezzy}) {
        Liaison &l = m_liaisons[op];
        if (l.Port().ComNumber() != 0)
            ecrire([&] { l.Ecrire_Commande(QStringLiteral("AT+CSCS=\"GSM\"")); });
        etat(op).cscs_timer.start(m_durees.CSCS_GSM);
    }
}

void Execution::premiere_lecture(Operateur op)
{
    Liaison &l = m_liaisons[op];
    journal_jour(op, QStringLiteral("REQUETTE INITIAL DE CREDIT  ") + l.Heure());
    // An operation launched meanwhile reads the balance around itself.
    if (ligne_libre(op))
        Envoyer_Requette_credit(op);
}

bool Execution::Demander_Credit(Operateur op)
{
    Liaison &l = m_liaisons[op];
    if (!ligne_libre(op))
        return false;
    journal_jour(op, QStringLiteral("REQUETTE MANUELLE DE CREDIT  ") + l.Heure());
    etat(op).compteur_essais = 0;
    Envoyer_Requette_credit(op);
    return true;
}

void Execution::lecture_periodique(Operateur op)
{
    Etat_Operateur &e = etat(op);
    Liaison &l = m_liaisons[op];
    if (l.Port().ComNumber() == 0)
        return;
    e.credit_requette_timer.stop();
    if (l.Etat_Port == 2)
        return;
    if (e.file.empty()) {
        ajouter_paire(op, 0, 0, 0);
        Envoyer_la_requette(op);
    }
}

void Execution::Appliquer_Periode_Consultation()
{
    const int minutes = m_parametres.Nbr_Minutes_Consultation_Credit;
    for (Etat_Operateur &e : m_etats) {
        if (minutes == 0)
            e.credit_requette_timer.stop();
        else
            e.credit_requette_timer.start(minutes * m_durees.Minute);
    }
}
