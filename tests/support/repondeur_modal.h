#pragma once
// Repondeur_Modal: answers the modal windows that a window under test opens, as a user would,
// so a test can drive nested modal dialogs offscreen. Every time a dialog is shown, the handler
// registered for its object name runs once, inside that dialog's own event loop. Message boxes
// need no handler: their text is recorded and the next scripted button is pressed (the box's
// default button when the script is empty). A dialog with no handler is recorded and rejected,
// so a test never hangs on a window it did not expect.
//
//   Repondeur_Modal r;
//   r.Boutons << QMessageBox::No;                    // answer to the next message box
//   r.Pour("ShowMessage_Form", [](QDialog *d) { ... click "Oui" ... });
//   ... drive the window ...
//   QCOMPARE(r.Textes, QStringList{...});

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <functional>

class Repondeur_Modal : public QObject
{
    Q_OBJECT
public:
    Repondeur_Modal();
    ~Repondeur_Modal() override;

    void Pour(const QString &nomObjet, std::function<void(QDialog *)> traitement);

    QList<QMessageBox::StandardButton> Boutons; // consumed in order
    QStringList Textes;                         // message boxes seen, in order
    QStringList Fenetres;                       // other dialogs seen (object names), in order
    QStringList Inattendues;                    // dialogs without a handler (rejected)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void traiter(QDialog *d);
    QHash<QString, std::function<void(QDialog *)>> m_traitements;
};
