#pragma once
// Session_Courante: who is logged in. Filled once by the login and read by every action that
// stamps a row or is restricted to administrators. The typed password is deliberately not
// kept: a password change checks the current password against the stored digest.

#include <QString>

struct Session_Courante
{
    int User_ID = 0;
    QString UserName;
    bool Administrateur = false;
};
