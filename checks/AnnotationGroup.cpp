/*
 * Gives a text its background fill, then files the text and its arrow as a group in the group
 * dictionary of the text's database. The fill comes first, so it stays on the text when a
 * dictionary step fails.
 */
#include "checks/AnnotationGroup.h"

#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbDictionary.h"

XqStatus MakeAnnotationGroup(XqDbObjectId textId, XqDbObjectId arrowId, int colorIndex) {
    XqDbObject* object = nullptr;
    XqStatus status = XQRX10_OpenObject(textId, kForWrite, object);
    if (status != eOk) return status;
    XqDbMText* text = XQRX10_CastMText(object);
    if (!text) {
        XQRX10_CloseObject(object);
        return eNotThatKindOfClass;
    }
    XQRX10_MTextSetBackgroundFill(text, true);
    XQRX10_MTextSetBackgroundScaleFactor(text, 1.5);
    XQRX10_MTextSetBackgroundFillColor(text, colorIndex);
    XQRX10_CloseObject(object);
    XqDbObject* arrow = nullptr;
    if (XQRX10_OpenObject(arrowId, kForRead, arrow) == eOk) XQRX10_CloseObject(arrow); // its class is not needed
    XqDbDictionary* groups = nullptr;
    status = XQRX10_GroupDictionary(textId.database(), kForWrite, groups);
    if (status != eOk) return status;
    XqDbGroup* group = XQRX10_GroupConstruct("", true);
    std::string name = "*U";
    XqDbObjectId groupId;
    status = XQRX10_DictionarySetAt(groups, name, group, groupId);
    // The dictionary owns the group once it has been added, so it is then only closed; a group
    // that was refused still belongs to this function and is deleted.
    if (status == eOk) {
        XQRX10_GroupAppend(group, textId);
        XQRX10_GroupAppend(group, arrowId);
        XQRX10_CloseObject(group);
    } else {
        delete group;
    }
    XQRX10_CloseObject(groups);
    return status;
}
