/*
 * Builds the request texts of the three activation flows and checks what the clerk typed before
 * any of them is sent. The document types and the 48 wilaya names are fixed tables read by index.
 * The request builders join cleaned field values with '*' or '#'. For that reason each Verifier_
 * function first rejects empty fields, then fields holding one of those separators
 * (Refus_Separateurs), and last runs the finished request text through the command and SMS text
 * checks (Refus_Commande). Each check stops at its first failure and returns the message and, when
 * one applies, the object name of the field to focus.
 */
#include "activation/textes_activation.h"

#include "modem/garde_commande.h"

#include <QDate>

namespace {

// Indexed by wilaya number minus one; Nom_Wilaya keeps its argument within 1..48, so this table is
// never read outside its bounds.
const char *const Noms_Wilayas[48] = {
    "Adrar", "Chlef", "Laghouat", "Oum-El-Bouaghi", "Batna", "Bejaia", "Biskra", "Bechar", "Blida", "Bouira",
    "Tamanrasset", "Tebessa", "Tlemcen", "Tiaret", "Tizi-Ouzou", "Alger", "Djelfa", "Jijel", "Setif", "Saida",
    "Skikda", "Sidi-Bel-Abbes", "Annaba", "Guelma", "Constantine", "Medea", "Mostaganem", "M'Sila", "Mascara",
    "Ouargla", "Oran", "El-Bayadh", "Illizi", "Bordj-Bou-Arreridj", "Boumerdes", "El-Tarf", "Tindouf",
    "Tissemsilt", "El-Oued", "Khenchela", "Souk-Ahras", "Tipaza", "Mila", "Ain-Defla", "Naama",
    "Ain-Temouchent", "Ghardaia", "Relizane",
};

// Destinations of test mode, so that no real activation is requested.
const QString Numero_Test_Djezzy = QStringLiteral("0770000000");

// %1 takes a field's label, which is the part before '|' in the keys of the check lists below.
const QString Remplir = QStringLiteral("Il faut remplir le champ \"%1\"!");

// A field the request joins with '*' or '#': such a character would shift the fields the
// operator reads.
Refus_Saisie Refus_Separateurs(const QList<QPair<QString, QString>> &champs)
{
    // Each key is "label|objectName": the label goes into the message and the object name becomes
    // the field to focus. The first field that holds a separator wins, in list order; an empty
    // answer means every field passed.
    for (const auto &c : champs) {
        if (c.second.contains(QLatin1Char('*')) || c.second.contains(QLatin1Char('#')))
            return {QStringLiteral("Le champ \"%1\" ne doit contenir ni \"*\" ni \"#\"!").arg(c.first.section(QLatin1Char('|'), 0, 0)),
                    c.first.section(QLatin1Char('|'), 1)};
    }
    return {};
}

// The command text check runs first, and the SMS check runs only when that one passes and only for
// texts sent as SMS, so at most one message comes back. No field is named, because the fault lies
// in the joined text rather than in one field.
Refus_Saisie Refus_Commande(const QString &texte, bool sms)
{
    QString refus = Refus_Texte_Commande(texte);
    if (refus.isEmpty() && sms)
        refus = Refus_Texte_SMS(texte);
    return {refus, QString()};
}

} // namespace

// Row order is the index used by every type combo. Only the first three rows have a djezzy code,
// so the shorter list that Elements_Type_Piece builds keeps the same indices as this full table.
const QVector<Type_Piece> &Types_Piece()
{
    static const QVector<Type_Piece> types{
        {QStringLiteral("Carte d'identité"), QStringLiteral("CN"), QStringLiteral("PI"), QStringLiteral("1")},
        {QStringLiteral("Permis de conduire"), QStringLiteral("PC"), QStringLiteral("PC"), QStringLiteral("2")},
        {QStringLiteral("Passeport"), QStringLiteral("PP"), QStringLiteral("PA"), QStringLiteral("3")},
        {QStringLiteral("Registre de commerce"), QString(), QStringLiteral("BR"), QString()},
        {QStringLiteral("Carte de résidence"), QString(), QStringLiteral("CR"), QString()},
    };
    return types;
}

QStringList Elements_Type_Piece(bool mobilis)
{
    QStringList l;
    // Filtering on the djezzy code drops only the two trailing rows, so an index taken from the
    // short list still selects the right row in Type_Piece_De.
    for (const Type_Piece &t : Types_Piece())
        if (mobilis || !t.djezzy.isEmpty())
            l << t.texte;
    return l;
}

const Type_Piece &Type_Piece_De(int index)
{
    const auto &t = Types_Piece();
    return index >= 0 && index < t.size() ? t[index] : t[0];
}

QString Nom_Wilaya(int numero)
{
    // Example: 1 reads Noms_Wilayas[0], and 48 reads the last entry; 0 and 49 both give an empty
    // string.
    return numero >= 1 && numero <= 48 ? QString::fromUtf8(Noms_Wilayas[numero - 1]) : QString();
}

QStringList Elements_Wilaya()
{
    // The blank first item takes index 0, so a combo index equals the wilaya number and 0 means
    // none chosen, which is the range Verifier_Mobilis checks (1..48).
    QStringList l{QStringLiteral("  ")};
    for (int n = 1; n <= 48; ++n)
        l << QString::number(n) + QLatin1Char(' ') + Nom_Wilaya(n);
    return l;
}

QString Sans_Blancs(const QString &texte)
{
    QString r = texte;
    r.remove(QLatin1Char(' '));
    return r;
}

QString Date_AAAAMMJJ(const QString &date)
{
    // Expects the masked form dd/mm/yyyy with unfilled places as blanks, so a blank at position 0
    // or 9 means the date was not fully typed. Example: "05/11/2001" gives "2001" + "11" + "05" =
    // "20011105".
    if (date.size() < 10 || date[0] == QLatin1Char(' ') || date[9] == QLatin1Char(' '))
        return QString();
    return date.mid(6, 4) + date.mid(3, 2) + date.mid(0, 2);
}

QString Chiffres_En_Tete(const QString &texte)
{
    int i = 0;
    // Stops at the first non-digit, so an item such as "9 Name" from Elements_Wilaya gives "9",
    // and a text starting with a blank gives "".
    while (i < texte.size() && texte[i] >= QLatin1Char('0') && texte[i] <= QLatin1Char('9'))
        ++i;
    return texte.left(i);
}

QString Forme_Console(const QString &commande)
{
    QString r = commande;
    // Example: AT+CUSD=1,"*111*5#",15 becomes *111*5#; the text is left unchanged when neither
    // wrapper part is present.
    r.remove(QStringLiteral("AT+CUSD=1,\""));
    r.remove(QStringLiteral("\",15"));
    return r;
}

QString Texte_SMS_Djezzy(const QString &serie, const QString &nom, const QString &prenom, int index_type,
                         const QString &n_piece)
{
    // The fields are joined with '*', and the document code is glued to the document number with
    // no separator between them. Blanks are removed from the names and the number but not from the
    // serial.
    return serie + QLatin1Char('*') + Sans_Blancs(nom) + QLatin1Char('*') + Sans_Blancs(prenom) + QLatin1Char('*')
        + Type_Piece_De(index_type).djezzy + Sans_Blancs(n_piece);
}

QString Destination_SMS_Djezzy(bool mode_test)
{
    return mode_test ? Numero_Test_Djezzy : QStringLiteral("888");
}

QString Chaine_Identite_Mobilis(const QString &serie, const QString &nom, const QString &prenom,
                                const QString &date_naissance, int index_type, const QString &n_piece,
                                const QString &adresse, const QString &wilaya)
{
    // The document part carries its own '#' between code and number, so the joined string has
    // eight '#'-separated parts. Only the serial loses its separators; the names and the address
    // are kept as typed.
    const QString piece = Type_Piece_De(index_type).mobilis + QLatin1Char('#') + n_piece;
    return QStringList{Numero_Sans_Separateurs(serie), nom, prenom, Date_AAAAMMJJ(date_naissance), piece, adresse,
                       Chiffres_En_Tete(wilaya)}
        .join(QLatin1Char('#'));
}

QString Requete_Ooredoo_Initiale(const QString &serie, const QString &numero)
{
    // The serial wins when both are given: *111*serial#. Otherwise the number is used without
    // separators: *120*number#.
    if (!serie.isEmpty())
        return QStringLiteral("*111*") + serie + QLatin1Char('#');
    return QStringLiteral("*120*") + Numero_Sans_Separateurs(numero) + QLatin1Char('#');
}

Refus_Saisie Verifier_Djezzy(const Saisie_Djezzy &s)
{
    const QList<QPair<QString, QString>> champs{
        {QStringLiteral("N° série|N_Serie_Djezzy_Edit"), s.serie},
        {QStringLiteral("Nom|Nom_Djezzy_Edit"), s.nom},
        {QStringLiteral("Prénom|Prenom_Djezzy_Edit"), s.prenom},
        {QStringLiteral("N° de la pièce|N_Piece_Djezzy_Edit"), s.n_piece},
    };
    // Empty fields are checked in list order before separators, so the first blank field gets the
    // focus.
    for (const auto &c : champs)
        if (c.second.isEmpty())
            return {Remplir.arg(c.first.section(QLatin1Char('|'), 0, 0)), c.first.section(QLatin1Char('|'), 1)};
    Refus_Saisie r = Refus_Separateurs(champs);
    if (!r.Accepte())
        return r;
    // The full SMS text goes through both the command check and the SMS check, so a text those
    // checks refuse is caught here, before Activation_Djezzy::Envoyer writes anything.
    return Refus_Commande(Texte_SMS_Djezzy(s.serie, s.nom, s.prenom, s.type, s.n_piece), true);
}

Refus_Saisie Verifier_Mobilis(const Saisie_Mobilis &s)
{
    const QString numero = Numero_Sans_Separateurs(s.numero);
    // A typed number alone is enough. The request then goes by number, and none of the identity
    // fields is checked.
    if (!numero.isEmpty()) {
        if (!Numero_Complet(numero))
            return {QStringLiteral("Le numéro doit compter dix chiffres!"), QStringLiteral("Numero_Mobilis_Edit")};
        return {};
    }
    // The date counts as filled only when Date_AAAAMMJJ can reorder it. The wilaya index must be a
    // real wilaya, not the blank item 0.
    if (s.serie.isEmpty() || s.nom.isEmpty() || s.prenom.isEmpty() || s.n_piece.isEmpty() || s.adresse.isEmpty()
        || s.index_wilaya < 1 || s.index_wilaya > 48 || Date_AAAAMMJJ(s.date_naissance).isEmpty())
        return {QStringLiteral("Il faut remplir tous les champs!"), QString()};
    // The mask allows impossible dates such as 31/02/2001, and QDate rejects them here.
    if (!QDate::fromString(s.date_naissance, QStringLiteral("dd/MM/yyyy")).isValid())
        return {QStringLiteral("La date de naissance n'est pas valide!"), QStringLiteral("Date_Naissance_Mobilis_Edit")};
    Refus_Saisie r = Refus_Separateurs({
        {QStringLiteral("N° série|N_Serie_Mobilis_Edit"), s.serie},
        {QStringLiteral("Nom|Nom_Mobilis_Edit"), s.nom},
        {QStringLiteral("Prénom|Prenom_Mobilis_Edit"), s.prenom},
        {QStringLiteral("Adresse|Adresse_Mobilis_Edit"), s.adresse},
        {QStringLiteral("N° de la pièce|N_Piece_Mobilis_Edit"), s.n_piece},
    });
    if (!r.Accepte())
        return r;
    return Refus_Commande(Chaine_Identite_Mobilis(s.serie, s.nom, s.prenom, s.date_naissance, s.type, s.n_piece,
                                                  s.adresse, s.wilaya),
                          true);
}

Refus_Saisie Verifier_Ooredoo(const Saisie_Ooredoo &s)
{
    const QString numero = Numero_Sans_Separateurs(s.numero);
    if (numero.isEmpty() && s.serie.isEmpty())
        return {QStringLiteral("Il faut remplir l'un des deux champs \"N° série\" ou \"Numéro\"!"),
                QStringLiteral("N_Serie_Ooredoo_Edit")};
    // The number must be complete only when no serial is typed; with a serial,
    // Requete_Ooredoo_Initiale ignores the number.
    if (s.serie.isEmpty() && !Numero_Complet(numero))
        return {QStringLiteral("Le numéro doit compter dix chiffres!"), QStringLiteral("Numero_Ooredoo_Edit")};
    if (s.nom.isEmpty())
        return {QStringLiteral("Nom manquant!"), QStringLiteral("Nom_Ooredoo_Edit")};
    if (s.prenom.isEmpty())
        return {QStringLiteral("Prénom manquant!"), QStringLiteral("Prenom_Ooredoo_Edit")};
    if (s.n_piece.isEmpty())
        return {Remplir.arg(QStringLiteral("N° de la pièce")), QStringLiteral("N_Piece_Ooredoo_Edit")};
    Refus_Saisie r = Refus_Separateurs({
        {QStringLiteral("N° série|N_Serie_Ooredoo_Edit"), s.serie},
        {QStringLiteral("Nom|Nom_Ooredoo_Edit"), s.nom},
        {QStringLiteral("Prénom|Prenom_Ooredoo_Edit"), s.prenom},
        {QStringLiteral("N° de la pièce|N_Piece_Ooredoo_Edit"), s.n_piece},
    });
    if (!r.Accepte())
        return r;
    // The text checked is the first USSD code followed by the identity fields with no separator.
    // It is checked with sms false, because this dialogue sends no SMS.
    return Refus_Commande(Requete_Ooredoo_Initiale(s.serie, s.numero) + s.nom + s.prenom + s.n_piece, false);
}
