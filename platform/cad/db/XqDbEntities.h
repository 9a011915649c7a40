#pragma once
// The entities the drawing database interprets. Any other entity is kept as
// an XqDbUnknownEntity: its tags are written back as they came.

#include "platform/cad/db/XqDbObject.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory_resource>
#include <string>
#include <vector>

// What a line almost always has: both ends at z 0. Kept beside the line (see
// XqDbObject::fieldsBeside()): a drawing holds more lines than anything else.
struct XqDbLineRareFields {
    double startZ = 0.0;
    double endZ = 0.0;
};

class XqDbLine : public XqDbEntity {
    XQ_DECLARE_MEMBERS(XqDbLine)
public:
    XqDbLine() = default;
    // memory: not used (the ends' heights are kept beside the line); taken
    // as the other entities take the memory of their lists.
    explicit XqDbLine(std::pmr::memory_resource* memory) { (void)memory; }
    XqGePoint3d startPoint() const { return {m_start.x, m_start.y, fieldsBeside<XqDbLineRareFields>().startZ}; }
    XqGePoint3d endPoint() const { return {m_end.x, m_end.y, fieldsBeside<XqDbLineRareFields>().endZ}; }
    void setStartPoint(const XqGePoint3d& p) {
        m_start = p.to2d();
        setFieldBeside(&XqDbLineRareFields::startZ, p.z);
        markModified();
    }
    void setEndPoint(const XqGePoint3d& p) {
        m_end = p.to2d();
        setFieldBeside(&XqDbLineRareFields::endZ, p.z);
        markModified();
    }
    // Whether an end's height was set to another value than 0 (for tests of
    // the memory a line takes).
    bool rareFieldsMade() const { return fieldsBesideMade(); }
    bool getGeomExtents(XqDbExtents& extents) const override;
private:
    XqGePoint2d m_start, m_end;
};

// A point entity (POINT).
class XqDbPoint : public XqDbEntity {
    XQ_DECLARE_MEMBERS(XqDbPoint)
public:
    XqGePoint3d position() const { return m_position; }
    void setPosition(const XqGePoint3d& p) { m_position = p; markModified(); }
    bool getGeomExtents(XqDbExtents& extents) const override;
private:
    XqGePoint3d m_position;
};

// What a polyline almost always has: no constant width, at height 0. Kept
// beside the polyline (see XqDbObject::fieldsBeside()).
struct XqDbPolylineRareFields {
    double constantWidth = -1.0;
    double elevation = 0.0;
};

// Lightweight polyline (LWPOLYLINE).
class XqDbPolyline : public XqDbEntity {
    XQ_DECLARE_MEMBERS(XqDbPolyline)
public:
    struct Vertex {
        XqGePoint2d point;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
    };
    // The vertices as values, in order (valid while the polyline is not changed).
    class VertexList {
    public:
        class const_iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = Vertex;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Vertex;
            const_iterator() = default;
            Vertex operator*() const { return m_list->operator[](m_index); }
            const_iterator& operator++() { ++m_index; return *this; }
            const_iterator operator++(int) { const_iterator old = *this; ++m_index; return old; }
            bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
        private:
            friend class VertexList;
            const_iterator(const VertexList* list, std::size_t index) : m_list(list), m_index(index) {}
            const VertexList* m_list = nullptr;
            std::size_t m_index = 0;
        };
        std::size_t size() const { return m_polyline->m_size; }
        bool empty() const { return m_polyline->m_size == 0; }
        Vertex operator[](std::size_t index) const { return m_polyline->vertexAt(index); }
        const_iterator begin() const { return const_iterator(this, 0); }
        const_iterator end() const { return const_iterator(this, size()); }
    private:
        friend class XqDbPolyline;
        explicit VertexList(const XqDbPolyline* polyline) : m_polyline(polyline) {}
        const XqDbPolyline* m_polyline;
    };
    XqDbPolyline() = default;
    // The vertices in memory of the database's own (see
    // XqDbDatabase::objectMemory).
    explicit XqDbPolyline(std::pmr::memory_resource* vertexMemory) : m_memory(vertexMemory) {}
    ~XqDbPolyline() override { freeVertices(); }
    XqDbPolyline(const XqDbPolyline&) = delete;
    XqDbPolyline& operator=(const XqDbPolyline&) = delete;
    unsigned numVerts() const { return m_size; }
    VertexList vertices() const { return VertexList(this); }
    // Throws std::out_of_range past the last vertex.
    XqGePoint2d pointAt(unsigned index) const {
        if (index >= m_size) ThrowOutOfRange(index);
        return m_points[index];
    }
    // Inserts before index (index == numVerts() appends).
    void addVertexAt(unsigned index, const XqGePoint2d& point, double bulge = 0.0,
                     double startWidth = 0.0, double endWidth = 0.0);
    void setWidthsAt(unsigned index, double startWidth, double endWidth);
    // The vertices start and end alone, the segment between them of the width
    // at both ends (a width below 0 is 0), neither with a bulge.
    void setSegment(const XqGePoint2d& start, const XqGePoint2d& end, double width);
    void removeVertexAt(unsigned index);
    bool isClosed() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; markModified(); }
    // Constant width (group 43); negative when not set.
    double constantWidth() const { return fieldsBeside<XqDbPolylineRareFields>().constantWidth; }
    void setConstantWidth(double width) { setFieldBeside(&XqDbPolylineRareFields::constantWidth, width); markModified(); }
    double elevation() const { return fieldsBeside<XqDbPolylineRareFields>().elevation; }
    void setElevation(double z) { setFieldBeside(&XqDbPolylineRareFields::elevation, z); markModified(); }
    bool getGeomExtents(XqDbExtents& extents) const override;
    // Whether a vertex has a bulge or a width other than 0 (for tests of the
    // memory a polyline takes).
    bool shapesMade() const { return hasShapes(); }
    // Whether the constant width or the elevation was set to another value
    // than its first (for tests of the memory a polyline takes).
    bool rareFieldsMade() const { return fieldsBesideMade(); }

    // ---- for the file adapter: vertices appended as their tags come ----
    // Room for n vertices.
    void reserveVerticesForFile(std::size_t n) {
        if (n > m_capacity) reallocate(n, m_shapeRoom);
    }
    void appendVertexForFile(double x) {
        if (m_size == m_capacity) grow();
        m_points[m_size] = {x, 0.0};
        if (m_shaped) shapes()[m_size] = VertexShape{};
        ++m_size;
    }
    // The last vertex's members; false when there is no vertex.
    bool setLastYForFile(double y) {
        if (m_size == 0) return false;
        m_points[m_size - 1].y = y;
        return true;
    }
    enum class Shape { Bulge, StartWidth, EndWidth };
    bool setLastShapeForFile(Shape member, double value);

private:
    // Bulge and widths of a vertex: kept, as long as the points, only once
    // one of them is not 0 (most polylines are wires of straight segments
    // without widths).
    struct VertexShape {
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
    };
    Vertex vertexAt(std::size_t index) const {
        Vertex v;
        v.point = m_points[index];
        if (m_shaped) {
            const VertexShape& shape = shapes()[index];
            v.bulge = shape.bulge;
            v.startWidth = shape.startWidth;
            v.endWidth = shape.endWidth;
        }
        return v;
    }
    // Whether a bulge or width keeps no shape: 0 (not -0, whose sign is kept).
    static bool PlainShape(double value) { return value == 0.0 && !std::signbit(value); }
    bool hasShapes() const { return m_shaped; }
    // The shapes of the vertices, after the room for the points.
    VertexShape* shapes() const { return reinterpret_cast<VertexShape*>(m_points + m_capacity); }
    // The shapes made, all 0, for every vertex.
    VertexShape* makeShapes();
    void dropShapes() { m_shaped = false; }
    // Room for capacity vertices (at least the present ones), with room for
    // their shapes or without: one block of the points, then the shapes.
    void reallocate(std::size_t capacity, bool shapeRoom);
    void grow() { reallocate(m_capacity == 0 ? 1 : 2 * std::size_t{m_capacity}, m_shapeRoom); }
    static std::size_t BlockBytes(std::size_t capacity, bool shaped) {
        return capacity * (sizeof(XqGePoint2d) + (shaped ? sizeof(VertexShape) : 0));
    }
    void freeVertices();
    [[noreturn]] static void ThrowOutOfRange(std::size_t index);

    // One block in m_memory: room for m_capacity points, and, with
    // m_shapeRoom, after it room for as many shapes (a polyline of two
    // vertices with widths, as a mark is, takes one block and no list).
    // 
    XqGePoint2d* m_points = nullptr;
    std::pmr::memory_resource* m_memory = std::pmr::get_default_resource();
    unsigned m_size = 0;
    unsigned m_capacity = 0;
    bool m_shapeRoom = false;
    bool m_shaped = false; // the shapes kept for every vertex (only with one vertex or more)
    bool m_closed = false;
};

// What a text almost always has as it starts: kept beside the text (see
// XqDbObject::fieldsBeside()), the text holding no word for them. The height
// of its position and its rotation too: most texts of a drawing stand flat
// and upright at z 0, and a drawing of symbols holds more attributes than
// anything else.
struct XqDbTextRareFields {
    XqGePoint3d alignment;
    XqGeVector3d normal{0, 0, 1};
    double widthFactor = 1.0;
    int hmode = 0, vmode = 0;
    double positionZ = 0.0;
    double rotation = 0.0;
};

// Single-line text (TEXT); also the base of attributes and attribute definitions.
class XqDbText : public XqDbEntity {
    XQ_DECLARE_MEMBERS(XqDbText)
public:
    // memory: not used (the rarely set members are kept beside the text);
    // taken as the other entities take the memory of their lists.
    explicit XqDbText(std::pmr::memory_resource* memory = nullptr);
    XqGePoint3d position() const { return {m_position.x, m_position.y, fieldsBeside<XqDbTextRareFields>().positionZ}; }
    void setPosition(const XqGePoint3d& p) {
        m_position = p.to2d();
        setFieldBeside(&XqDbTextRareFields::positionZ, p.z);
        markModified();
    }
    XqGePoint3d alignmentPoint() const { return fieldsBeside<XqDbTextRareFields>().alignment; }
    void setAlignmentPoint(const XqGePoint3d& p) { setFieldBeside(&XqDbTextRareFields::alignment, p); markModified(); }
    double height() const { return m_height; }
    void setHeight(double h) { m_height = h; markModified(); }
    double rotation() const { return fieldsBeside<XqDbTextRareFields>().rotation; }
    void setRotation(double r) { setFieldBeside(&XqDbTextRareFields::rotation, r); markModified(); }
    double widthFactor() const { return fieldsBeside<XqDbTextRareFields>().widthFactor; }
    void setWidthFactor(double w) { setFieldBeside(&XqDbTextRareFields::widthFactor, w); markModified(); }
    const std::string& textString() const { return m_text.str(); }
    void setTextString(const std::string& text) { m_text = XqDbName(text); markModified(); }
    void setTextString(const XqDbName& text) { m_text = text; markModified(); }
    const XqDbName& textShared() const { return m_text; }
    const std::string& textStyle() const { return m_style.str(); }
    void setTextStyle(const std::string& style) { m_style = XqDbName(style); markModified(); }
    void setTextStyle(const XqDbName& style) { m_style = style; markModified(); }
    int horizontalMode() const { return fieldsBeside<XqDbTextRareFields>().hmode; }   // group 72
    void setHorizontalMode(int m) { setFieldBeside(&XqDbTextRareFields::hmode, m); markModified(); }
    int verticalMode() const { return fieldsBeside<XqDbTextRareFields>().vmode; }     // group 73 (TEXT) / 74 (ATTRIB, ATTDEF)
    void setVerticalMode(int m) { setFieldBeside(&XqDbTextRareFields::vmode, m); markModified(); }
    XqGeVector3d normal() const { return fieldsBeside<XqDbTextRareFields>().normal; }
    void setNormal(const XqGeVector3d& n) { setFieldBeside(&XqDbTextRareFields::normal, n); markModified(); }
    // Whether a rarely set member was set to another value than its first
    // (for tests of the memory a text takes).
    bool rareFieldsMade() const { return fieldsBesideMade(); }
    bool getGeomExtents(XqDbExtents& extents) const override;

    // for the file adapter: the position's coordinates as their tags come
    void setPositionXForFile(double x) { m_position.x = x; }
    void setPositionYForFile(double y) { m_position.y = y; }
    void setPositionZForFile(double z) { setFieldBeside(&XqDbTextRareFields::positionZ, z); }
private:
    XqGePoint2d m_position; // its height kept apart
    double m_height = 1.0;
    // The text is shared as a name is: the values of a drawing's attributes
    // repeat ("", "1", a terminal's number), and a name takes 4 bytes where a
    // string took 32. The two names fill the text's last word.
    XqDbName m_text;
    XqDbName m_style; // "Standard" unless set
};

class XqDbAttributeDefinition : public XqDbText {
    XQ_DECLARE_MEMBERS(XqDbAttributeDefinition)
public:
    using XqDbText::XqDbText;
    const std::string& tag() const { return m_tag.str(); }
    void setTag(const std::string& tag) { m_tag = XqDbName(tag); markModified(); }
    void setTag(const XqDbName& tag) { m_tag = tag; markModified(); }
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(const std::string& prompt) { m_prompt = prompt; markModified(); }
    // Group 70 flags: 1 invisible, 2 constant, 4 verify, 8 preset.
    int flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; markModified(); }
    bool isInvisible() const { return (m_flags & 1) != 0; }
    void setInvisible(bool on) { m_flags = on ? (m_flags | 1) : (m_flags & ~1); markModified(); }
    bool isConstant() const { return (m_flags & 2) != 0; }
private:
    XqDbName m_tag;
    std::string m_prompt;
    int m_flags = 0;
};

class XqDbAttribute : public XqDbText {
    XQ_DECLARE_MEMBERS(XqDbAttribute)
public:
    using XqDbText::XqDbText;
    const std::string& tag() const { return m_tag.str(); }
    const XqDbName& tagShared() const { return m_tag; }
    void setTag(const std::string& tag) { m_tag = XqDbName(tag); markModified(); }
    void setTag(const XqDbName& tag) { m_tag = tag; markModified(); }
    int flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; markModified(); }
    bool isInvisible() const { return (m_flags & 1) != 0; }
    void setInvisible(bool on) { m_flags = on ? (m_flags | 1) : (m_flags & ~1); markModified(); }
private:
    XqDbName m_tag;
    int m_flags = 0;
};

class XqDbMText : public XqDbEntity {
    XQ_DECLARE_MEMBERS(XqDbMText)
public:
    XqDbMText();
    XqGePoint3d location() const { return m_location; }
    void setLocation(const XqGePoint3d& p) { m_location = p; markModified(); }
    double textHeight() const { return m_height; }
    void setTextHeight(double h) { m_height = h; markModified(); }
    double width() const { return m_width; }          // reference rectangle width (group 41)
    void setWidth(double w) { m_width = w; markModified(); }
    int attachment() const { return m_attachment; }   // group 71: 1 top left ... 9 bottom right
    void setAttachment(int a) { m_attachment = a; markModified(); }
    double rotation() const { return m_rotation; }
    void setRotation(double r) { m_rotation = r; markModified(); }
    // Contents with the text's own format codes (\P paragraph, {\C1;...}).
    const std::string& contents() const { return m_contents; }
    void setContents(const std::string& text) { m_contents = text; markModified(); }
    const std::string& textStyle() const { return m_style.str(); }
    void setTextStyle(const std::string& style) { m_style = XqDbName(style); markModified(); }
    void setTextStyle(const XqDbName& style) { m_style = style; markModified(); }
    // Background fill (group 90 bit 1, 45 scale, 63 colour index).
    bool backgroundFillOn() const { return m_fillOn; }
    double backgroundScaleFactor() const { return m_fillScale; }
    int backgroundFillColorIndex() const { return m_fillColor; }
    void setBackgroundFill(bool on, double scale, int colorIndex) {
        m_fillOn = on; m_fillScale = scale; m_fillColor = colorIndex; markModified();
    }
    bool getGeomExtents(XqDbExtents& extents) const override;
private:
    XqGePoint3d m_location;
    double m_height = 2.5;
    double m_width = 0.0;
    int m_attachment = 1;
    double m_rotation = 0.0;
    std::string m_contents;
    XqDbName m_style; // "Standard" unless set
    bool m_fillOn = false;
    double m_fillScale = 1.5;
    int m_fillColor = 0;
};

class XqDbBlockTableRecord;

// What a block reference almost always has as it starts: kept apart (see XqDbRareFields).
struct XqDbBlockReferenceRareFields {
    XqGeVector3d scale{1, 1, 1};
    XqGeVector3d normal{0, 0, 1};
};

// Block reference (INSERT) with its attributes (ATTRIB ... SEQEND).
class XqDbBlockReference : public XqDbEntity {
    XQ_DECLARE_MEMBERS(XqDbBlockReference)
public:
    // memory: where the reference's rarely set members go when one is set
    // (the database's, see XqDbDatabase::objectMemory); null: the heap.
    explicit XqDbBlockReference(std::pmr::memory_resource* memory = nullptr) : m_rare(memory) {}
    XqDbObjectId blockTableRecord() const { return m_block; }
    void setBlockTableRecord(XqDbObjectId block) { m_block = block; markModified(); }
    // The definition's name (kept even when no definition is found).
    const std::string& blockName() const { return m_blockName.str(); }
    void setBlockName(const std::string& name) { m_blockName = XqDbName(name); markModified(); }
    void setBlockName(const XqDbName& name) { m_blockName = name; markModified(); }
    const XqDbName& blockNameShared() const { return m_blockName; }
    XqGePoint3d position() const { return m_position; }
    void setPosition(const XqGePoint3d& p) { m_position = p; markModified(); }
    XqGeVector3d scaleFactors() const { return m_rare.get().scale; }
    void setScaleFactors(const XqGeVector3d& s) { m_rare.set(&XqDbBlockReferenceRareFields::scale, s); markModified(); }
    double rotation() const { return m_rotation; }
    void setRotation(double r) { m_rotation = r; markModified(); }
    XqGeVector3d normal() const { return m_rare.get().normal; }
    void setNormal(const XqGeVector3d& n) { m_rare.set(&XqDbBlockReferenceRareFields::normal, n); markModified(); }
    // Whether a rarely set member was set to another value than its first
    // (for tests of the memory a reference takes).
    bool rareFieldsMade() const { return m_rare.made(); }
    // Attributes in order (erased ones included; callers skip them).
    const std::vector<XqDbObjectId>& attributeIds() const { return m_attributes; }
    // Takes the attribute into the reference's database, owned by the
    // reference, after its last attribute. Fails when the reference is not in
    // a database or the attribute already is.
    XqStatus appendAttribute(XqDbAttribute* attribute, XqDbObjectId& id);
    // The SEQEND that ends the attributes (null before any attribute).
    XqDbObjectId sequenceEnd() const { return m_seqend; }
    // A point in the block's coordinates placed in the world (scale, rotation, position).
    XqGePoint3d blockToWorld(const XqGePoint3d& blockPoint, const XqGePoint3d& basePoint) const;
    bool getGeomExtents(XqDbExtents& extents) const override;

    // for the file adapter
    std::vector<XqDbObjectId>& attributeIdsForFile() { return m_attributes; }
    void setSequenceEndForFile(XqDbObjectId seqend) { m_seqend = seqend; }
private:
    bool extentsOf(XqDbExtents& extents, int depth) const;

    XqDbObjectId m_block;
    XqDbName m_blockName;
    XqGePoint3d m_position;
    double m_rotation = 0.0;
    std::vector<XqDbObjectId> m_attributes;
    XqDbObjectId m_seqend;
    XqDbRareFields<XqDbBlockReferenceRareFields> m_rare;
};

// SEQEND after the attributes of a block reference.
class XqDbSequenceEnd : public XqDbEntity {
    XQ_DECLARE_MEMBERS(XqDbSequenceEnd)
};

// An entity the database does not interpret; its tags are kept as read.
class XqDbUnknownEntity : public XqDbEntity {
    XQ_DECLARE_MEMBERS(XqDbUnknownEntity)
public:
    explicit XqDbUnknownEntity(std::string_view dxfName = {}) : m_dxfName(dxfName) {}
    explicit XqDbUnknownEntity(const XqDbName& dxfName) : m_dxfName(dxfName) {}
    std::string dxfName() const override { return m_dxfName.str(); }
private:
    XqDbName m_dxfName;
};
