#pragma once
// Framing of the device replies: what the bytes of one link become, and when they form a
// complete reply. No I/O: Liaison feeds it the bytes of each notification, the tests and the
// benchmark feed it directly.
//
// A reply is complete only once the line that completes it has ended: a line end received after
// the closing quote (and coding mark) of a USSD report, after "+CSQ:"/"+CBC:" and their digits,
// after an ERROR report, and on Mobilis after "+CMGS:". Devices deliver in small reads; judged
// earlier, a report loses its ",72" mark and a signal report its digits.
//
// Djezzy and Ooredoo keep line breaks in the buffer, each CR and each LF becoming "\r\n".
// Mobilis keeps none in its buffer; it only notes where they arrived, in a second copy used to
// judge completeness.
//
// Unsolicited result codes ("RING", "+CMTI:", "^RSSI:", a "+CSQ:" nobody asked for...) never
// enter the buffer (modem/non_sollicites.h): they complete nothing and join no reply.

#include "modem/non_sollicites.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class Type_Lecteur {
    Djezzy_Ooredoo,
    Mobilis,
};

// One notification's bytes as text: 32-255 through the 8-bit code page; CR and LF become "\r\n"
// (Djezzy, Ooredoo) or are dropped (Mobilis); other control bytes are dropped.
QString Convertir_Morceau(const QByteArray &octets, Type_Lecteur type);

// The buffer with every space removed and a-z upper-cased.
QString Copie_De_Test(const QString &tampon);

// Completeness on a test copy that still holds its line breaks.
bool Reponse_Complete(const QString &copie_test, Type_Lecteur type);

// The decoded reply's lines as the reply pane keeps them: no empty line, no "OK", no signal or
// battery report.
QStringList Lignes_Volet_Reponse(const QString &decode);

class Lecteur_AT
{
public:
    // A buffer longer than this keeps only its newest part: a babbling device cannot make each
    // notification slower than the last. A real reply is a few hundred characters.
    static constexpr int Taille_Max_Tampon = 8192;

    explicit Lecteur_AT(Type_Lecteur type);

    struct Resultat
    {
        QString morceau;       // the chunk as read, for the trace
        bool complete = false;
        QString reponse;       // complete: the buffer upper-cased (a-z), spaces kept
        QStringList non_sollicites; // unsolicited codes whose line ended in this chunk
    };

    // Appends one notification's bytes, strips the echo of derniere_commande and, when the
    // reply is complete, takes it and empties the buffer.
    Resultat Lire(const QByteArray &octets, const QString &derniere_commande);

    // Tampon_Reponse: what was received since the last complete reply.
    const QString &Tampon() const;
    Type_Lecteur Type() const { return m_type; }
    void Vider();

private:
    // A buffer, its test copy, and what is known of echoes left in it: after a pass that
    // removed nothing, an echo can only end in text appended later, so the next pass starts
    // just before that text instead of scanning the whole buffer again.
    //
    // The completeness rule is followed the same way: what was found in the copy so far (a
    // report header, its closing quote, the end of the first report) is kept, and only the new
    // text is searched, so a device that babbles costs each notification its own length.
    struct Suivi_Completude
    {
        int verifie = 0;      // length of the copy already searched
        int entete = -1;      // first USSD report header
        int fermant = -1;     // its closing quote
        int fin_rapport = -1; // end of the first +CSQ:/+CBC:/ERROR (/+CMGS:) mark
    };
    struct Tampon_Surveille
    {
        QString texte;
        QString copie;        // Copie_De_Test(texte)
        QString commande;     // the command of the last pass
        bool propre = true;   // the last pass removed nothing
        Suivi_Completude suivi;
    };
    static void Ajouter(Tampon_Surveille &t, const QString &morceau, const QString &commande);
    static void Limiter(Tampon_Surveille &t);
    static bool Complete(Tampon_Surveille &t, Type_Lecteur type);

    Type_Lecteur m_type;
    Filtre_Non_Sollicites m_filtre;
    Tampon_Surveille m_lignes;       // with its line breaks: the buffer itself on Djezzy and Ooredoo
    Tampon_Surveille m_sans_lignes;  // Mobilis: the buffer, without line breaks
};
