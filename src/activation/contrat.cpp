/*
 * Turns the contract window's data and the shop's particulars into positioned text lines for each
 * operator's form, reads the shop's row from the database, keeps each operator's printer and
 * margins in an ini file and checks margins against the layouts. Lignes_Contrat walks fixed
 * position tables through ajouter and texte_de, which builds each text from field names ending in
 * "_Client_Edit" or "_Acheteur_Edit". The client and the buyer mostly share one table and differ
 * only by a vertical shift. Refus_Marges calls Lignes_Contrat with empty data only to learn where
 * lines sit, and takes the page bounds from Page_Contrat.
 */
#include "activation/contrat.h"

#include "commun/fichiers_ini.h"
#include "commun/ini_file.h"
#include "storage/sql.h"

#include <QSqlQuery>
#include <QSqlError>

#include <algorithm>

namespace {

// One text spot of a layout table in millimetres; ajouter adds the person part of the field name
// and a vertical shift.
struct Position
{
    int x, y;
    const char *champ; // field name after its "_Client"/"_Acheteur" part, or a special item
};

// Builds one person's text from the contract data. Three composite items join two fields each; any
// other item names one field as champ_personne_Edit, so "Tel" with "Client" reads
// "Tel_Client_Edit". A key absent from the data gives an empty text, so an empty Donnees_Contrat
// still yields every line.
QString texte_de(const Donnees_Contrat &d, const QString &personne, const QString &champ)
{
    const QString f = [&] {
        if (champ == QLatin1String("Naissance"))
            return d.value(QStringLiteral("Date_Naissance_") + personne + QStringLiteral("_Edit")) + QStringLiteral(" à ")
                + d.value(QStringLiteral("Lieu_Naissance_") + personne + QStringLiteral("_Edit"));
        if (champ == QLatin1String("Delivrance"))
            return d.value(QStringLiteral("Deliv_Le_") + personne + QStringLiteral("_Edit")) + QStringLiteral(" à ")
                + d.value(QStringLiteral("Deliv_Par_") + personne + QStringLiteral("_Edit"));
        if (champ == QLatin1String("Nom_Prenom"))
            return d.value(QStringLiteral("Nom_") + personne + QStringLiteral("_Edit")) + QLatin1Char(' ')
                + d.value(QStringLiteral("Prenom_") + personne + QStringLiteral("_Edit"));
        return d.value(champ + QLatin1Char('_') + personne + QStringLiteral("_Edit"));
    }();
    return f;
}

// Appends n lines of a layout table for one person, each shifted down by dy. When dy_piece is zero
// or more, the three identity-document items take dy_piece instead, so they can move apart from
// the rest; the default -1 gives every line the same shift.
void ajouter(QVector<Ligne_Contrat> &l, const Position *p, int n, const Donnees_Contrat &d, const QString &personne,
             int dy, int dy_piece = -1)
{
    for (int i = 0; i < n; ++i) {
        const QString champ = QString::fromLatin1(p[i].champ);
        const bool piece = champ == QLatin1String("NPiece") || champ == QLatin1String("Deliv_Le")
            || champ == QLatin1String("Deliv_Par");
        l.push_back({p[i].x, p[i].y + (piece && dy_piece >= 0 ? dy_piece : dy), texte_de(d, personne, champ)});
    }
}

// Djezzy layout, used once for the client with no shift and once for the buyer 40 mm lower.
const Position Djezzy_Personne[] = {
    {31, 37, "Nom"}, {18, 40, "Prenom"}, {141, 45, "Nom_Prenom"}, {28, 43, "Date_Naissance"},
    {79, 43, "Nationalite"}, {18, 46, "Adresse"}, {22, 52, "CodePostal"}, {54, 52, "Wilaya"},
    {92, 52, "Commune"}, {36, 55, "Tel"}, {59, 63, "NPiece"}, {20, 66, "Deliv_Le"}, {47, 66, "Deliv_Par"},
};

// Layout of the simple Mobilis form; the buyer's copy is printed 76 mm lower.
const Position Mobilis_1[] = {
    {15, 63, "Nom"}, {15, 68, "Prenom"}, {31, 73, "Naissance"}, {15, 78, "Profession"}, {15, 83, "Adresse"},
    {15, 88, "Commune"}, {63, 88, "Wilaya"}, {22, 93, "Tel"}, {71, 93, "CodePostal"}, {5, 116, "NPiece"},
    {52, 116, "Deliv_Le"}, {82, 116, "Deliv_Par"},
};
// Layout of the Win Control form; the buyer's copy is 92 mm lower, with its document items shifted
// apart.
const Position Mobilis_2[] = {
    {16, 104, "Nom"}, {20, 109, "Prenom"}, {37, 114, "Naissance"}, {25, 119, "Profession"}, {20, 124, "Adresse"},
    {24, 129, "Commune"}, {70, 129, "Wilaya"}, {30, 134, "Tel"}, {78, 134, "CodePostal"}, {12, 163, "NPiece"},
    {59, 163, "Deliv_Le"}, {88, 163, "Deliv_Par"},
};

// Element count of a layout table, taken from its array type at compile time so it cannot drift
// from the table.
template <int N>
constexpr int taille(const Position (&)[N])
{
    return N;
}

} // namespace

// The record is cleared first, so a failed query or an empty table leaves it empty; only a failed
// query returns false. The column order of the select fixes the q.value indices below.
bool Lire_Boutique_Contrat(QSqlDatabase db, Boutique_Contrat *b, QString *erreur)
{
    *b = Boutique_Contrat();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select Raison_Sociale, Adresse, Ville, Postal_Code, Wilaya_ID, Point_Vente_Djezzy, "
                               "Distributeur_Djezzy, Point_Vente_Mobilis, Distributeur_Mobilis, Point_Vente_Ooredoo, "
                               "Distributeur_Ooredoo from informations_personnelles_table limit 1"))) {
        if (erreur)
            *erreur = Texte_Erreur_Base(q.lastError());
        return false;
    }
    if (!q.next())
        return true;
    b->Raison_Sociale = q.value(0).toString();
    b->Adresse = q.value(1).toString();
    b->Ville = q.value(2).toString();
    b->Postal_Code = q.value(3).toString();
    b->Wilaya_ID = q.value(4).toInt();
    // Operator codes key both hashes; Lignes_Contrat reads them with value(), so an operator with
    // no entry prints an empty text.
    b->Point_Vente[Djezzy] = q.value(5).toString();
    b->Distributeur[Djezzy] = q.value(6).toString();
    b->Point_Vente[Mobilis] = q.value(7).toString();
    b->Distributeur[Mobilis] = q.value(8).toString();
    b->Point_Vente[Ooredoo] = q.value(9).toString();
    b->Distributeur[Ooredoo] = q.value(10).toString();
    return true;
}

// Builds the lines in print order from fixed coordinates; an operator outside the three cases
// gives no lines. type matters only for Mobilis, where it picks the simple or the Win Control
// layout.
QVector<Ligne_Contrat> Lignes_Contrat(Operateur op, int type, const Donnees_Contrat &d, const Boutique_Contrat &b,
                                      const QString &aujourdhui)
{
    const QString client = QStringLiteral("Client");
    const QString acheteur = QStringLiteral("Acheteur");
    QVector<Ligne_Contrat> l;
    // For fields named without a person part, read under their name as given.
    const auto champ = [&d](const char *nom) { return d.value(QString::fromLatin1(nom)); };
    switch (op) {
    case Djezzy:
        l.push_back({147, 64, b.Point_Vente.value(Djezzy)});
        l.push_back({139, 70, b.Raison_Sociale});
        l.push_back({262, 98, b.Raison_Sociale});
        ajouter(l, Djezzy_Personne, taille(Djezzy_Personne), d, client, 0);
        l.push_back({131, 60, aujourdhui});
        ajouter(l, Djezzy_Personne, taille(Djezzy_Personne), d, acheteur, 40);
        break;
    // Ooredoo items are listed one by one since the client's and the buyer's sit at unrelated
    // spots; the composite "Delivrance" item joins the document's date and place.
    case Ooredoo:
        l.push_back({106, 92, champ("Numeros_Edit")});
        l.push_back({12, 64, b.Point_Vente.value(Ooredoo)});
        l.push_back({263, 74, texte_de(d, client, QStringLiteral("Nom"))});
        l.push_back({207, 74, texte_de(d, client, QStringLiteral("Prenom"))});
        l.push_back({152, 25, texte_de(d, client, QStringLiteral("Date_Naissance"))});
        l.push_back({207, 77, texte_de(d, client, QStringLiteral("Adresse"))});
        l.push_back({257, 81, texte_de(d, client, QStringLiteral("Commune"))});
        l.push_back({207, 81, texte_de(d, client, QStringLiteral("Wilaya"))});
        l.push_back({207, 94, texte_de(d, client, QStringLiteral("Tel"))});
        l.push_back({127, 16, texte_de(d, client, QStringLiteral("NPiece"))});
        l.push_back({105, 20, texte_de(d, client, QStringLiteral("Delivrance"))});
        l.push_back({105, 25, texte_de(d, client, QStringLiteral("Nationalite"))});
        l.push_back({41, 24, aujourdhui});
        l.push_back({162, 46, texte_de(d, acheteur, QStringLiteral("Nom"))});
        l.push_back({106, 46, texte_de(d, acheteur, QStringLiteral("Prenom"))});
        l.push_back({152, 64, texte_de(d, acheteur, QStringLiteral("Date_Naissance"))});
        l.push_back({105, 64, texte_de(d, acheteur, QStringLiteral("Nationalite"))});
        l.push_back({127, 55, texte_de(d, acheteur, QStringLiteral("NPiece"))});
        l.push_back({105, 59, texte_de(d, acheteur, QStringLiteral("Delivrance"))});
        break;
    case Mobilis: {
        // Any type other than Mobilis_Simple takes the Win Control coordinates.
        const bool simple = type == Mobilis_Simple;
        l.push_back({simple ? 17 : 28, simple ? 32 : 60, champ("Numeros_Edit")});
        l.push_back({simple ? 20 : 32, simple ? 36 : 65, champ("N_SIM_Edit")});
        l.push_back({simple ? 16 : 18, simple ? 44 : 73, champ("N_Serie_Edit")});
        l.push_back({simple ? 55 : 57, simple ? 44 : 73, champ("IMEI_Edit")});
        if (simple) {
            l.push_back({135, 53, b.Raison_Sociale});
            l.push_back({135, 58, b.Adresse});
            l.push_back({135, 62, b.Point_Vente.value(Mobilis)});
            l.push_back({135, 67, b.Distributeur.value(Mobilis)});
            ajouter(l, Mobilis_1, taille(Mobilis_1), d, client, 0);
            l.push_back({108, 124, aujourdhui});
            ajouter(l, Mobilis_1, taille(Mobilis_1), d, acheteur, 76);
        } else {
            // The buyer's shift is 92, but its document items get 159 + 92 - 163 = 88, so NPiece,
            // written at y 163 for the client, lands at 251 = 159 + 92 for the buyer.
            ajouter(l, Mobilis_2, taille(Mobilis_2), d, client, 0);
            l.push_back({113, 146, aujourdhui});
            // The buyer's document lines sit higher on this form.
            ajouter(l, Mobilis_2, taille(Mobilis_2), d, acheteur, 92, 159 + 92 - 163);
        }
        break;
    }
    default:
        break;
    }
    return l;
}

QSizeF Page_Contrat(Operateur op)
{
    return op == Mobilis ? QSizeF(210, 297) : QSizeF(297, 210);
}

// Win_Control stretches the picture over the whole page; any other type over a part of it, e.g.
// 210 × 9500 / 10000 = 199.5 mm wide and 297 × 6830 / 10000 ≈ 202.9 mm high.
QRectF Rectangle_Image_Mobilis(int type)
{
    const QSizeF page = Page_Contrat(Mobilis);
    if (type == Win_Control)
        return QRectF(QPointF(0, 0), page);
    return QRectF(0, 0, page.width() * 9500 / 10000, page.height() * 6830 / 10000);
}

// The three settings are read under the operator's name; margins absent from the file read as 0.
Reglage_Impression Lire_Reglage_Impression(const QString &dossier, Operateur op)
{
    const IniFile ini(dossier, Fichiers_Ini::Parametres_Imprimante);
    const QString cle = Nom_Operateur(op);
    Reglage_Impression r;
    r.imprimante = ini.readString(QStringLiteral("Imprimante_Contrat"), cle);
    r.marge_sup = ini.readInt(QStringLiteral("Marge_Sup_Contrat"), cle, 0);
    r.marge_gau = ini.readInt(QStringLiteral("Marge_Gau_Contrat"), cle, 0);
    return r;
}

// Stops at the first write that fails, so a false return may leave earlier values already written.
bool Ecrire_Reglage_Impression(const QString &dossier, Operateur op, const Reglage_Impression &r)
{
    IniFile ini(dossier, Fichiers_Ini::Parametres_Imprimante);
    const QString cle = Nom_Operateur(op);
    return ini.writeString(QStringLiteral("Imprimante_Contrat"), cle, r.imprimante)
        && ini.writeInt(QStringLiteral("Marge_Sup_Contrat"), cle, r.marge_sup)
        && ini.writeInt(QStringLiteral("Marge_Gau_Contrat"), cle, r.marge_gau);
}

// Gathers every line position of the operator's layouts (both forms for Mobilis), then accepts
// each margin only from max − page size + room up to min on its axis. For Djezzy, x runs from 18
// to 262 on a 297 mm width, so the left margin must lie between 262 − 297 + 10 = −25 and 18.
QString Refus_Marges(Operateur op, int marge_sup, int marge_gau)
{
    // Room a short text needs before the page edge.
    const int fin_x = 10;
    const int fin_y = 4;
    const QSizeF page = Page_Contrat(op);
    // Empty data and shop are enough, since only positions are used; the type argument is ignored
    // for operators other than Mobilis.
    QVector<Ligne_Contrat> lignes = Lignes_Contrat(op, Mobilis_Simple, {}, {}, QString());
    if (op == Mobilis)
        lignes += Lignes_Contrat(op, Win_Control, {}, {}, QString());
    // An operator without a layout has no text to keep on the page.
    if (lignes.isEmpty())
        return QString();
    // The start values lie beyond every coordinate in the tables, so the first line sets each
    // bound.
    int min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
    for (const Ligne_Contrat &l : lignes) {
        min_x = std::min(min_x, l.x);
        max_x = std::max(max_x, l.x);
        min_y = std::min(min_y, l.y);
        max_y = std::max(max_y, l.y);
    }
    const int gau_min = max_x - int(page.width()) + fin_x;
    const int sup_min = max_y - int(page.height()) + fin_y;
    const QString modele = QStringLiteral("La marge %1 de %2 mm des contrats %3 fait sortir du texte de la page: "
                                          "choisissez entre %4 et %5 mm!");
    // The top margin is checked first, so only one refusal is reported at a time.
    if (marge_sup < sup_min || marge_sup > min_y)
        return modele.arg(QStringLiteral("supérieure")).arg(marge_sup).arg(Nom_Operateur(op)).arg(sup_min).arg(min_y);
    if (marge_gau < gau_min || marge_gau > min_x)
        return modele.arg(QStringLiteral("gauche")).arg(marge_gau).arg(Nom_Operateur(op)).arg(gau_min).arg(min_x);
    return QString();
}
