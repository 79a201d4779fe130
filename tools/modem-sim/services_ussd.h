#pragma once
// The operators' USSD services as a simulated device's network answers them: balance texts,
// transfer menus, confirmations, results, wrong-PIN texts. The wording is the simulator's own;
// it carries the keywords the program looks for. Each confirmed transfer lowers the balance.

#include "reglages.h"

#include <QElapsedTimer>
#include <QString>

#include <deque>

#include <memory>
#include <optional>

struct Reponse_USSD
{
    bool rapport = false; // false: the network sends nothing back
    int statut = 0;       // 0 final text, 1 the network waits for an answer
    QString texte;
};

class Service_USSD
{
public:
    explicit Service_USSD(Reglages &reglages) : m_r(reglages) { m_horloge.start(); }
    virtual ~Service_USSD() = default;

    // One request of the dialogue (a code, or a menu answer), already decoded.
    Reponse_USSD Requete(const QString &requete);
    // The device ended the dialogue (AT+CUSD=2, or AT+CUSD=0 with a new request).
    void Annuler() { m_attente.reset(); }

protected:
    virtual Reponse_USSD Servir(const QString &requete) = 0;

    struct Transfert
    {
        QString numero;
        double montant = 0;
    };
    Reponse_USSD Final(const QString &texte) const { return {true, 0, texte}; }
    Reponse_USSD Menu(const QString &texte) const { return {true, 1, texte}; }
    // Lowers the balance, or says why not. With a late debit, the balance falls debit_tardif
    // seconds later and the dialogue gets no final text.
    bool Debiter(double montant, QString *refus);
    static QString Montant(double montant);
    // A balance figure in the format the settings name (format_solde).
    QString Solde(double montant) const;
    void Appliquer_Debits_Tardifs();

    Reglages &m_r;
    std::optional<Transfert> m_attente;
    QElapsedTimer m_horloge;
    std::deque<std::pair<qint64, double>> m_debits; // due time (ms), amount
    bool m_sans_rapport = false;
};

// appareil: "djezzy", "ooredoo", "mobilis" or "activation" (which offers no USSD service).
std::unique_ptr<Service_USSD> Creer_Service(const QString &appareil, Reglages &reglages);
