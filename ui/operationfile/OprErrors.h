#pragma once
// The errors found in an operation file, or in replaying it. Each holds the
// line it was found at (counted from 1; 0 when it comes from the replay) and
// one value, and gives its message text.

#include <cstdint>
#include <string>

class ErrorBase {
public:
    explicit ErrorBase(std::int32_t line) : m_line(line) {}
    virtual int GetKind() const { return 0; }
    virtual ~ErrorBase() = default;
    virtual std::string GetMessage() const = 0;

    std::int32_t line() const { return m_line; }

protected:
    std::int32_t m_line;
};

// An operation line with too few fields.
class InvalidOprFormat : public ErrorBase {
public:
    InvalidOprFormat(std::int32_t line, std::string lineText) : ErrorBase(line), m_lineText(std::move(lineText)) {}
    int GetKind() const override { return 1; }
    std::string GetMessage() const override; // "oprの定義が不正です(%d行目)"
    const std::string& lineText() const { return m_lineText; }

protected:
    std::string m_lineText;
};

// A power-source definition line with an empty id, phase or wire numbers.
class InvalidOprDefPowerSourceFormat : public InvalidOprFormat {
public:
    using InvalidOprFormat::InvalidOprFormat;
    std::string GetMessage() const override;
};

// A negative (or not finite) operation interval; reading ends at its line.
class InvalidInterval : public ErrorBase {
public:
    InvalidInterval(std::int32_t line, double value) : ErrorBase(line), m_value(value) {}
    int GetKind() const override { return 2; }
    std::string GetMessage() const override; // "oprの操作間隔の値が不正(%f)です(%d行目)"
    double value() const { return m_value; }

private:
    double m_value;
};

// A power-source operation whose id the file does not define (line above 0),
// or, in the replay, a source definition no source of the simulation has.
class NoSuchPowerSource : public ErrorBase {
public:
    NoSuchPowerSource(std::int32_t line, std::string source) : ErrorBase(line), m_source(std::move(source)) {}
    int GetKind() const override { return 3; }
    std::string GetMessage() const override;
    const std::string& source() const { return m_source; }

private:
    std::string m_source;
};
