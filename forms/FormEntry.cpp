/*
 * Copies form entries through hand-written member lists that leave out nPageSum; a field added to
 * the class has to be named in both lists, or copies lose it.
 */
#include "forms/FormEntry.h"

FormEntry::FormEntry(const FormEntry& other)
    : nForm(other.nForm)
    , sName(other.sName)
    , sDescription(other.sDescription)
    , nNoNew(other.nNoNew)
    , sRightCode(other.sRightCode)
    , nIconId(other.nIconId)
    , nAllowed(other.nAllowed)
    , nUserForm(other.nUserForm)
{
}

FormEntry& FormEntry::operator=(const FormEntry& other)
{
    nForm = other.nForm;
    sName = other.sName;
    sDescription = other.sDescription;
    nNoNew = other.nNoNew;
    sRightCode = other.sRightCode;
    nIconId = other.nIconId;
    nAllowed = other.nAllowed;
    nUserForm = other.nUserForm;
    return *this;
}
