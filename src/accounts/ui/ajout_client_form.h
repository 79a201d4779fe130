#pragma once
// Ajout_Client_Form: a client's name and debt, for a new client, a modified one, or the
// journal's "Enregistrer le contact" (a walk-in number given to a new or existing client, the
// debt field read-only). Typing the name suggests existing clients; the chooser button opens
// Client_Dialog_Form. "Enregistrer" refuses the reserved word, an empty name and a name another
// client bears. The caller reads the result after the window closes.
//
// Modifying a client: the name is checked against the other clients only (his own name, in any
// case, is accepted; another client's name is refused, typed or picked), and Credit_Modifie()
// tells whether the user changed the debt, so an untouched debt is never written back.

#include <QDialog>
#include <QSqlDatabase>

class Champ_Montant;
class Client_Dialog_Form;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class Ajout_Client_Form : public QDialog
{
    Q_OBJECT
public:
    enum class Usage { Creation, Modification, Contact };

    Ajout_Client_Form(QSqlDatabase db, Client_Dialog_Form *choixClient, QWidget *parent = nullptr);

    // Fills the window before it is shown. clientModifie: the client being modified (Modification).
    void Preparer(Usage usage, const QString &nom = QString(), double credit = 0, int clientModifie = 0);

    bool Confirme() const { return m_confirme; }
    QString Nom() const;
    double Credit() const;
    bool Credit_Modifie() const;
    // The existing client picked from the suggestions or the chooser, 0 when none.
    int Client_Choisi() const { return m_choisi; }
    Usage Utilisation() const { return m_usage; }

    void Enregistrer();

    QLineEdit *Client_Name_Edit = nullptr;
    Champ_Montant *Montant_Edit = nullptr;
    QToolButton *Rechercher_Client_Button = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Enregistrer_Button = nullptr;
    QPushButton *Annuler_Button = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void done(int resultat) override;

private:
    void Nom_Change(const QString &nom);
    void Prendre(int rangee, bool versEnregistrer);
    void Rechercher_Client();

    QSqlDatabase m_db;
    Client_Dialog_Form *m_choixClient;
    Usage m_usage = Usage::Creation;
    int m_clientModifie = 0;
    double m_creditInitial = 0;
    bool m_confirme = false;
    int m_choisi = 0;
    bool m_remplissage = false;
    QVector<QPair<int, QString>> m_clients; // all clients by name, read at each opening
};
