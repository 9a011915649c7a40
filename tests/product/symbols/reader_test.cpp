/*
 * Checks the reader that gives access to one symbol's attributes. A reader is bound to a query
 * item, an object id or an open block reference, together with a list of tag patterns that limits
 * what it shows. Changes are first collected as pending values and reach the drawing only with a
 * commit. Where the commit ends depends on the drawing's origin: one read from a file is saved
 * back, one open as a document is changed in memory only.
 */
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/SymbolReader.h"
#include "support/SymbolDrawingBuilder.h"
#include "symbols_test_support.h"

using symtest::SymbolServicesTest;

namespace {

// A drawing with one relay symbol: OPTION1 empty, no OPTION2, NAME in parts.
std::string RelayDrawing(const std::string& path, bool withPinoffLayer = false) {
    // The values are chosen for the tests below: NAME2 is present but empty, NAMEX starts like a
    // name part but has no number, and PS2 contains a comma. Tests count on the ten attributes and
    // their order.
    SymbolDrawingBuilder b;
    if (withPinoffLayer) b.layer("PINOFF", 6);
    b.block("COIL", {{0, 0}, {20, 0}});
    b.symbol("COIL", {100, 100},
             {{"IDENT", "SQ"}, {"NAME", "K1"}, {"NAME2", ""}, {"NAME3", "B"}, {"BAN_NO", "CP1"}, {"UNIT_NO", "U2"},
              {"RELAY", "COIL"}, {"OPTION1", ""}, {"NAMEX", "not a part"}, {"PS2", "S1,12"}});
    b.save(path);
    return path;
}

// Binds to the first symbol in the file and returns false if the query fails or finds nothing, so
// items[0] is not touched on an empty list. The list of items ends with this function while the
// reader stays in use.
bool BindFirst(SymbolReader& reader, const std::string& path, const std::string& list) {
    KarvoQueryResultList items;
    if (!KARVOCMG_QuerySymbols(nullptr, 4, path, "*", "*", items) || items.empty()) return false;
    return KARVOSYT_BindToQueryItem(reader, items[0], list);
}

} // namespace

TEST_F(SymbolServicesTest, MissingAndEmptyAttributesDiffer) {
    std::string path = RelayDrawing(TempPath("relay.dxf"));
    SymbolReader reader;
    ASSERT_TRUE(BindFirst(reader, path, "*"));
    // The marker text tells the two cases apart: a present, empty attribute overwrites it with "",
    // a missing one leaves it as it was.
    std::string value = "unchanged";
    EXPECT_TRUE(KARVOSYT_AttributeByTag(reader, "OPTION1", value));
    EXPECT_EQ(value, "");
    value = "unchanged";
    EXPECT_FALSE(KARVOSYT_AttributeByTag(reader, "OPTION2", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_EQ(KARVOSYT_AttributeByTagVariant(reader, "OPTION1"), std::optional<std::string>(""));
    EXPECT_EQ(KARVOSYT_AttributeByTagVariant(reader, "OPTION2"), std::nullopt);
    EXPECT_EQ(KARVOSYT_AttributeByTagVariant(reader, "relay"), std::optional<std::string>("COIL"));
    // Defaults apply to missing attributes only.
    EXPECT_EQ(KARVOSYT_AttributeByTagOrDefault(reader, "OPTION2", std::string("dflt")), "dflt");
    EXPECT_EQ(KARVOSYT_AttributeByTagOrDefault(reader, "OPTION1", std::string("dflt")), "");
    // The separator form joins NAME and its numbered parts, empty ones included.
    EXPECT_EQ(KARVOSYT_AttributeByTagOrDefault(reader, "NAME", '-'), "K1--B");
    // With no SETTING1 and no numbered parts of it, the separator form gives an empty text.
    EXPECT_EQ(KARVOSYT_AttributeByTagOrDefault(reader, "SETTING1", '-'), "");
    // Identity and name parts.
    EXPECT_EQ(KARVOSYT_DeviceIdentity(reader), "CP1");
    // The identity comes from BAN_NO, the second part from UNIT_NO, and the key joins both with
    // NAME: "CP1/U2/K1".
    EXPECT_EQ(KARVOSYT_SecondNamePart(reader), "U2");
    EXPECT_EQ(KARVOSYT_DeviceKeyText(reader), "CP1/U2/K1");
    EXPECT_EQ(KARVOSYT_SymbolDefinitionObject(reader), KARVOSYT_LibraryDefinition(reader));
    EXPECT_EQ(WELKOSM_SymbolKindText(KARVOSYT_LibraryDefinition(reader)), "COIL");
    EXPECT_EQ(WELKOSM_SymbolKindText(reader), "COIL");
    std::string text = "x";
    KARVOSYT_FreeText(text);
    EXPECT_TRUE(text.empty());
    // A closed reader refuses lookups even for tags it could read before.
    KARVOSYT_CloseReader(reader);
    EXPECT_FALSE(reader.isBound());
    EXPECT_FALSE(KARVOSYT_AttributeByTag(reader, "RELAY", value));
    EXPECT_FALSE(KARVOSYT_DeviceIdentity(reader, value));
}

TEST_F(SymbolServicesTest, AttributeListLimitsWhatTheReaderSees) {
    std::string path = RelayDrawing(TempPath("relay.dxf"));
    SymbolReader reader;
    // The pattern lets five of the ten attributes through, in file order: NAME, NAME2, NAME3,
    // BAN_NO and NAMEX. NAMEX matches because the list knows only the pattern, not the rule for
    // name parts.
    ASSERT_TRUE(BindFirst(reader, path, "NAME*,BAN_NO"));
    std::string value;
    EXPECT_TRUE(KARVOSYT_AttributeByTag(reader, "name3", value));
    EXPECT_EQ(value, "B");
    EXPECT_FALSE(KARVOSYT_AttributeByTag(reader, "RELAY", value));
    // The list limits writing as well: RELAY exists in the drawing but is hidden from this reader,
    // so no value is accepted for it.
    EXPECT_FALSE(KARVOSYT_SetAttribute(reader, "RELAY", "-1"));
    // The identity does not depend on the list.
    SymbolReader narrow;
    // No attribute matches PIN_THRU, so this reader shows none, yet it still knows the device's
    // identity.
    ASSERT_TRUE(BindFirst(narrow, path, "PIN_THRU"));
    EXPECT_EQ(KARVOSYT_DeviceIdentity(narrow), "CP1");
    EXPECT_EQ(KARVOSYT_AttributeDefCount(narrow), 0);
    // Attribute definitions: the visible ATTRIBs in file order.
    ASSERT_EQ(KARVOSYT_AttributeDefCount(reader), 5);
    std::string name;
    EXPECT_TRUE(KARVOATT_DefinitionName(KARVOSYT_AttributeDefAt(reader, 0), name));
    EXPECT_EQ(name, "NAME");
    // Index 1 is the empty NAME2 and index 2 is NAME3 with "B".
    EXPECT_TRUE(KARVOATT_DefinitionIsEmpty(KARVOSYT_AttributeDefAt(reader, 1)));
    EXPECT_FALSE(KARVOATT_DefinitionIsEmpty(KARVOSYT_AttributeDefAt(reader, 2)));
    EXPECT_TRUE(KARVOATT_DefinitionValue(KARVOSYT_AttributeDefAt(reader, 4), value));
    EXPECT_EQ(value, "not a part");
    // Five definitions end at index 4. Past the end comes null, and the definition functions
    // accept null: it counts as empty and has no name.
    EXPECT_EQ(KARVOSYT_AttributeDefAt(reader, 5), nullptr);
    EXPECT_TRUE(KARVOATT_DefinitionIsEmpty(nullptr));
    EXPECT_FALSE(KARVOATT_DefinitionName(nullptr, name));
}

TEST_F(SymbolServicesTest, SetCommitSaveAndReadBack) {
    std::string path = RelayDrawing(TempPath("relay.dxf"), true);
    {
        // The scope ends the reader before the file is read again below.
        SymbolReader reader;
        ASSERT_TRUE(BindFirst(reader, path, "*"));
        // The two setters treat a missing attribute differently: the variant form refuses it,
        // while the plain form takes it as a new attribute to be created by the commit.
        EXPECT_TRUE(KARVOSYT_SetAttribute(reader, "PS2", "S1"));
        EXPECT_TRUE(KARVOSYT_SetAttributeVariant(reader, "OPTION1", "PSWA"));
        EXPECT_FALSE(KARVOSYT_SetAttributeVariant(reader, "OPTION2", "S(1:2)")); // no such attribute
        EXPECT_TRUE(KARVOSYT_SetAttribute(reader, "SETTING1", "3"));             // new attribute
        std::string value;
        ASSERT_TRUE(KARVOSYT_AttributeByTag(reader, "PS2", value));
        EXPECT_EQ(value, "S1,12"); // not written before the commit
        ASSERT_TRUE(KARVOSYT_CommitAttributes(reader));
        ASSERT_TRUE(KARVOSYT_AttributeByTag(reader, "SETTING1", value));
        EXPECT_EQ(value, "3");
        // The ten attributes of the drawing plus the new SETTING1.
        EXPECT_EQ(KARVOSYT_AttributeDefCount(reader), 11);
    }
    // The drawing was read from its file and is saved by the commit: a fresh
    // database reads the values back.
    XqDbDatabase* db = XQRX10_DatabaseConstruct(0, 1);
    ASSERT_EQ(XQRX10_ReadDrawingFile(db, path.c_str(), 3, ""), eOk) << XQRX10_DatabaseLastError(db);
    // Finds the first block reference in model space, which is the drawing's only symbol.
    const XqDbBlockReference* ref = nullptr;
    for (const XqDbObjectId& id : db->modelSpace()->entityIds())
        if ((ref = XqDbBlockReference::cast(id.object()))) break;
    ASSERT_NE(ref, nullptr);
    std::string value;
    EXPECT_TRUE(XQRX10_BlockRefAttributeValue(ref, "PS2", value));
    EXPECT_EQ(value, "S1");
    EXPECT_TRUE(XQRX10_BlockRefAttributeValue(ref, "OPTION1", value));
    EXPECT_EQ(value, "PSWA");
    ASSERT_TRUE(XQRX10_BlockRefAttributeValue(ref, "SETTING1", value));
    EXPECT_EQ(value, "3");
    // A new attribute is appended, so it is the last one. It is created invisible on the PINOFF
    // layer, which this drawing was given for the purpose, and its x is that of the symbol's
    // insertion point, 100.
    const XqDbAttribute* added = XqDbAttribute::cast(ref->attributeIds().back().object());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->tag(), "SETTING1");
    EXPECT_TRUE(added->isInvisible());
    EXPECT_EQ(added->layer(), "PINOFF");
    EXPECT_DOUBLE_EQ(added->height(), 1.0);
    EXPECT_DOUBLE_EQ(added->position().x, 100.0);
    // Comes last because ref and added point into this database.
    XQRX10_DeleteObject(db);
}

TEST_F(SymbolServicesTest, CommitIntoAnOpenDocumentDoesNotSave) {
    std::string path = RelayDrawing(TempPath("relay.dxf"));
    XqApDocument* doc = nullptr;
    // The document has to be open before the reader is bound: the query then finds its symbols in
    // the document's database, as the pointer comparison below confirms.
    ASSERT_EQ(XqApDocManager::instance().openDocument(path, doc), eOk);
    SymbolReader reader;
    ASSERT_TRUE(BindFirst(reader, path, "*"));
    EXPECT_EQ(reader.blockRef()->database(), doc->database());
    ASSERT_TRUE(KARVOSYT_SetAttribute(reader, "OPTION1", "KEEP"));
    ASSERT_TRUE(KARVOSYT_CommitAttributes(reader));
    std::string value;
    EXPECT_TRUE(XQRX10_BlockRefAttributeValue(reader.blockRef(), "OPTION1", value));
    EXPECT_EQ(value, "KEEP");
    // The file is unchanged until the document is saved.
    XqDbDatabase* db = XQRX10_DatabaseConstruct(0, 1);
    // Reads the file into a database of its own, apart from the open document, so that it shows
    // what is on disk.
    ASSERT_EQ(XQRX10_ReadDrawingFile(db, path.c_str(), 3, ""), eOk);
    for (const XqDbObjectId& id : db->modelSpace()->entityIds())
        if (const XqDbBlockReference* ref = XqDbBlockReference::cast(id.object())) {
            EXPECT_TRUE(XQRX10_BlockRefAttributeValue(ref, "OPTION1", value));
            EXPECT_EQ(value, "");
        }
    XQRX10_DeleteObject(db);
}

TEST_F(SymbolServicesTest, BindingToIdsAndOpenReferences) {
    // No file is involved: the ids lead straight into the drawing held by the builder.
    SymbolDrawingBuilder b;
    b.block("COIL", {{0, 0}, {20, 0}});
    XqDbObjectId coil = b.symbol("COIL", {10, 10}, {{"IDENT", "SQ"}, {"NAME", "K1"}});
    XqDbObjectId plain = b.symbol("COIL", {30, 10}, {{"NAME", "no ident"}});
    XqDbObjectId line = b.wire({0, 0}, {5, 0});
    SymbolReader reader;
    EXPECT_TRUE(KARVOSYT_BindToBlockRefId(reader, coil, "*"));
    // The type of the last argument picks the overload: a string is a default for a missing
    // attribute, a character is the separator that joins name parts.
    EXPECT_EQ(KARVOSYT_AttributeByTagOrDefault(reader, "NAME", std::string()), "K1");
    // Any block reference binds (IDENT is then missing); other objects do not.
    EXPECT_TRUE(KARVOSYT_BindToBlockRefId(reader, plain, "*"));
    EXPECT_EQ(KARVOSYT_AttributeByTagVariant(reader, "IDENT"), std::nullopt);
    // The reader was still bound to the reference before. A failed bind releases that one too, so
    // no old symbol is read by mistake.
    EXPECT_FALSE(KARVOSYT_BindToBlockRefId(reader, line, "*"));
    EXPECT_FALSE(reader.isBound());
    EXPECT_FALSE(KARVOSYT_BindToBlockRefId(reader, XqDbObjectId(), "*"));
    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(coil, kForRead, object), eOk);
    EXPECT_TRUE(KARVOSYT_BindToOpenBlockRef(reader, XQRX10_CastBlockReference(object), "NAME*"));
    // A new attribute on a reference the caller holds open for read.
    ASSERT_TRUE(KARVOSYT_SetAttribute(reader, "NAME2", "X"));
    // The commit has to write although the caller holds the object open for read, and must leave
    // it open for read, since the caller closes it afterwards.
    EXPECT_TRUE(KARVOSYT_CommitAttributes(reader));
    EXPECT_EQ(KARVOSYT_AttributeByTagOrDefault(reader, "NAME", '/'), "K1/X");
    EXPECT_TRUE(XQRX10_ObjectIsReadEnabled(object));
    XQRX10_CloseObject(object);
    EXPECT_FALSE(KARVOSYT_BindToOpenBlockRef(reader, nullptr, "*"));

    // These ids are not kept in a reader, as no reader is passed. Each call replaces the previous
    // ids, and the empty list at the end leaves none behind for other tests.
    XqObjectIdArray ids{coil, plain};
    KARVOSYT_ApplyToReferencedIds(ids);
    EXPECT_EQ(KARVOSYT_ReferencedIds(), ids);
    KARVOSYT_ApplyToReferencedIds({});
    EXPECT_TRUE(KARVOSYT_ReferencedIds().empty());
}

TEST_F(SymbolServicesTest, CommitOnALockedLayerFailsAndKeepsTheValues) {
    SymbolDrawingBuilder b;
    b.block("COIL", {{0, 0}, {20, 0}});
    XqDbObjectId id = b.symbol("COIL", {10, 10}, {{"IDENT", "SQ"}, {"OPTION1", "old"}});
    // The symbol lies on the layer SYMBOL. The layer record is closed again after the change,
    // before the commit is tried.
    XqDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(XQRX10_SymbolTableOpenRecord(b.database()->layerTable(), "SYMBOL", kForWrite, layer), eOk);
    XQRX10_LayerSetLocked(layer, true);
    XQRX10_CloseObject(layer);
    SymbolReader reader;
    ASSERT_TRUE(KARVOSYT_BindToBlockRefId(reader, id, "*"));
    ASSERT_TRUE(KARVOSYT_SetAttribute(reader, "OPTION1", "new"));
    EXPECT_FALSE(KARVOSYT_CommitAttributes(reader));
    std::string value;
    EXPECT_TRUE(KARVOSYT_AttributeByTag(reader, "OPTION1", value));
    EXPECT_EQ(value, "old");
    // The failed commit keeps its one pending value, so the caller can try again without setting
    // it anew.
    ASSERT_EQ(reader.pending().size(), 1u);
    // Unlocked, the kept value is written by the next commit.
    ASSERT_EQ(XQRX10_SymbolTableOpenRecord(b.database()->layerTable(), "SYMBOL", kForWrite, layer), eOk);
    XQRX10_LayerSetLocked(layer, false);
    XQRX10_CloseObject(layer);
    EXPECT_TRUE(KARVOSYT_CommitAttributes(reader));
    EXPECT_TRUE(KARVOSYT_AttributeByTag(reader, "OPTION1", value));
    EXPECT_EQ(value, "new");
    // Only a successful commit clears the pending values.
    EXPECT_TRUE(reader.pending().empty());
}
