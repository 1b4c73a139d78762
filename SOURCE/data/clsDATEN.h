#pragma once
// clsDATEN: the data access object through which forms and the calculation
// read and write table columns. An instance is bound to one table of one
// database and to a record key (ESPID = ESPIDW); callers name a value column
// and up to four key columns with optional values, and the object builds the
// statement, runs it and moves the values. A new instance is bound to the
// working copy, table E1 and the first active record.
//
// Key values are never written into the statement that runs: they are bound
// as its parameters, so a quote in a text key selects exactly the rows it
// names. lastStatement() gives the statement as the program writes it, with
// the values in place.
//
// While a DataCommand runs on the instance's connection, the value transfers
// are served from the command's cached rows (see DataCommand); otherwise
// every transfer runs its own statement and is in the file when it returns.
#include "CachedRows.h"
#include "Recordset.h"
#include "Value.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class Connection;
class Grid;
class RuntimeError;
class WorkingContext;

class clsDATEN {
public:
    // A key value that may be not given. Not given differs from every value,
    // 0 and empty text included: the key column then takes part in the column
    // list and the order only.
    using Key = std::optional<Value>;

    // One criterion of IDKRIT: column, optional value, comparison operator.
    struct Criterion {
        QString SPF;
        Key SPFW;
        QString SPO;
    };

    // The title of the messages about data the user entered or that a
    // transfer could not take: "Datenfehler".
    static const QString DataErrorTitle;

    explicit clsDATEN(WorkingContext& context);
    ~clsDATEN();
    clsDATEN(const clsDATEN&) = delete;
    clsDATEN& operator=(const clsDATEN&) = delete;

    // True binds to the presets database (the working copy in the
    // development context), false to the working copy.
    void setEBOV(bool presets);
    // Binds to an own connection to the information system database "name"
    // when its file exists; BOINF tells whether it does.
    void setEINFMDB(const QString& name, bool& BOINF);
    const QString& EINFMDB() const { return m_einfmdb; }
    // Binds to the database another object is bound to, its own connection
    // to the information system included; that object must outlive this one.
    void setDatabaseOf(const clsDATEN& other);
    // The connection of the database the object is bound to.
    Connection& database() const { return *m_connection; }

    const QString& ETABELLE() const { return m_binding.ETABELLE; }
    void setETABELLE(const QString& table);
    const QString& ESPID() const { return m_binding.ESPID; }
    void setESPID(const QString& column);
    std::int32_t ESPIDW() const { return m_binding.ESPIDW; }
    void setESPIDW(std::int32_t value);
    const QString& ESPK1() const { return m_binding.ESPK[0]; }
    void setESPK1(const QString& column) { setTextKey(0, column); }
    const QString& ESPK1W() const { return m_binding.ESPKW[0]; }
    void setESPK1W(const QString& value) { setTextKeyValue(0, value); }
    const QString& ESPK2() const { return m_binding.ESPK[1]; }
    void setESPK2(const QString& column) { setTextKey(1, column); }
    const QString& ESPK2W() const { return m_binding.ESPKW[1]; }
    void setESPK2W(const QString& value) { setTextKeyValue(1, value); }
    const QString& ESPK3() const { return m_binding.ESPK[2]; }
    void setESPK3(const QString& column) { setTextKey(2, column); }
    const QString& ESPK3W() const { return m_binding.ESPKW[2]; }
    void setESPK3W(const QString& value) { setTextKeyValue(2, value); }

    // The selected rows: the value column first, then the key columns,
    // ordered by SPI1 ... SPI4. Failures throw to the caller.
    Recordset DT(const QString& SPV, const QString& SPI1 = {}, const Key& SPI1W = {},
                 const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
                 const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});

    // Grid transfers: grid column SPNR (its number as text) to the value
    // column of the selected rows, row k of the grid below its fixed rows on
    // selected row k, and back. DFTF writes the trimmed cell texts (empty:
    // Null) like SPALTESCHREIBEN: missing rows are appended, surplus rows
    // deleted, and a disabled grid (an emptied one) deletes the selection.
    // A failure shows "Datenfehler" naming the table column, the grid column
    // and, when one value was refused, its grid row; the table then stays as
    // it was and the transfer returns false.
    bool DFTF(const QString& SPV, Grid& msgFLX, const QString& SPNR, const QString& SPI1 = {},
              const Key& SPI1W = {}, const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {});
    bool DFTFM(const QString& SPV, Grid& msgFLX, const QString& SPNR, const QString& SPI1 = {},
               const Key& SPI1W = {}, const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
               const Key& SPI3W = {}, const QString& SPI4 = {});
    // DTFF fills the grid column from the row after ZNR (from the first row
    // below the fixed rows when ZNR is no later), growing the grid when it
    // has too few rows; Null leaves a cell as it was. Without a selected row
    // it disables the grid in the colour of its fixed cells.
    bool DTFF(const QString& SPV, Grid& msgFLX, const QString& SPNR, const QString& SPI1 = {},
              const Key& SPI1W = {}, const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, std::int16_t ZNR = 0);
    bool DTFFM(const QString& SPV, Grid& msgFLX, const QString& SPNR, const QString& SPI1 = {},
               const Key& SPI1W = {}, const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
               const Key& SPI3W = {}, const QString& SPI4 = {});
    // Text-box transfers: a text box's text is a text value (DVTT, DTVT);
    // DTFT changes the text only on success (no row or Null: empty).
    bool DFTT(const QString& SPV, const QString& txtX, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DTFT(const QString& SPV, QString& txtX, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});

    // Value transfers: variable to table. The first selected row takes the
    // value, or a new row carrying the keys when none is selected; further
    // selected rows are deleted. Empty text stores Null. On failure they show
    // "Datenfehler" and return false.
    bool DVTS(const QString& SPV, float ZAHL, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DVTV(const QString& SPV, const Value& WERT, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DVTT(const QString& SPV, const QString& TXT, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DVTI(const QString& SPV, std::int16_t I, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DVTB(const QString& SPV, bool BO, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});

    // Value transfers: table to variable, from the first selected row. No
    // row, or Null, gives the absent value (0, empty, empty text, 0, false).
    // The variable changes only on success; a failure shows "Datenfehler" and
    // returns false. A stored value that does not convert throws to the caller.
    bool DTVS(const QString& SPV, float& ZAHL, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DTVV(const QString& SPV, Value& WERT, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DTVT(const QString& SPV, QString& TXT, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DTVL(const QString& SPV, std::int32_t& L, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});
    bool DTVB(const QString& SPV, bool& BO, const QString& SPI1 = {}, const Key& SPI1W = {},
              const QString& SPI2 = {}, const Key& SPI2W = {}, const QString& SPI3 = {},
              const Key& SPI3W = {}, const QString& SPI4 = {}, const Key& SPI4W = {});

    // Smallest and largest value and number of rows of the last key column
    // given, the keys before it restricting the rows. The fourth key has no
    // value. Failures show "Index" (INDEXL: "Datenfehler") with OK and Cancel.
    void Index(std::int16_t& MINI, std::int16_t& MAXI, std::int16_t& AN, const QString& SPI1,
               const Key& SPI1W = {}, const QString& SPI2 = {}, const Key& SPI2W = {},
               const QString& SPI3 = {}, const Key& SPI3W = {}, const QString& SPI4 = {});
    void INDEXL(std::int32_t& MINI, std::int32_t& MAXI, std::int32_t& AN, const QString& SPI1,
                const Key& SPI1W = {}, const QString& SPI2 = {}, const Key& SPI2W = {},
                const QString& SPI3 = {}, const Key& SPI3W = {}, const QString& SPI4 = {});

    // Record IDs and codes (all, or the active ones), never ID 0. Without
    // rows the list stays as it was. Failures throw to the caller.
    void LID(std::vector<std::int32_t>& ID, bool AKT);
    void LKEN(QStringList& KEN, bool AKT);

    // IDs of the rows meeting up to four criteria. Each criterion's operator
    // is normalised in place to the one used. Returns false without rows.
    bool IDKRIT(std::vector<std::int32_t>& IDKR, std::array<Criterion, 4>& criteria);

    // The last statement this object built, with the values in place.
    QString lastStatement() const;

private:
    friend class clsDATEN_test;   // the column routines are tested directly

    struct KeyPair {
        QString name;
        Key value;
    };
    using KeyPairs = std::array<KeyPair, 4>;
    struct Binding {
        QString ETABELLE = QStringLiteral("E1");
        QString ESPID = QStringLiteral("ID");
        std::int32_t ESPIDW = 0;
        std::array<QString, 3> ESPK;
        std::array<QString, 3> ESPKW;
    };
    // A statement's text as reported (values in place) and as run (parameters).
    struct Query {
        QString text;
        QString sql;
        std::vector<Value> parameters;
        void add(const QString& part);
        void addValue(const Value& value, const QString& shown);
    };

    static KeyPairs keyPairs(const QString& SPI1, const Key& SPI1W, const QString& SPI2, const Key& SPI2W,
                             const QString& SPI3, const Key& SPI3W, const QString& SPI4, const Key& SPI4W);
    static Query selection(const Binding& binding, const QString& SPV, const KeyPairs& keys);

    Connection& connection() const { return *m_connection; }
    void setTextKey(int number, const QString& column);
    void setTextKeyValue(int number, const QString& value);
    void changed() { ++m_bindingVersion; }
    const KeyPairs& reportSelection(const QString& SPV, const KeyPairs& keys);
    const KeyPairs& reportSelection(const QString& SPV, const QString& SPI1, const Key& SPI1W, const QString& SPI2,
                                    const Key& SPI2W, const QString& SPI3, const Key& SPI3W, const QString& SPI4,
                                    const Key& SPI4W);
    void report(const Query& query);
    Recordset open(const Query& query);
    std::vector<Value> columnValues(const QString& SPV, const KeyPairs& keys);

    bool SPALTESCHREIBEN(const QString& SPV, std::span<const Value> values, const KeyPairs& selected);
    // SPALTESCHREIBEN that throws; m_element tells the value that failed.
    void writeColumn(const QString& SPV, std::span<const Value> values, const KeyPairs& keys);
    bool holdsAlready(const QString& SPV, std::span<const Value> values, const KeyPairs& keys);
    void gridError(const QString& SPV, const Grid& grid, const QString& SPNR, const QString& action,
                   const QString& row, const RuntimeError& error);
    bool SPALTELESEN(const QString& SPV, std::span<Value> values, const KeyPairs& selected);
    CachedRows* commandRows();
    CachedRows* cachedRows(const QString& SPV, const KeyPairs& keys);
    // Whether m_cached selects the rows of this transfer's keys as it
    // selected the last one's (the value column aside).
    bool samePlan(const CachedRows& rows, const KeyPairs& keys) const;
    void rememberPlan(CachedRows& rows, const KeyPairs& keys);
    bool changesUniqueKey(const CachedRows& rows) const;
    void writeCached(CachedRows& rows, const QString& SPV, std::span<const Value> values);
    void writeCachedRows(CachedRows& rows, const QString& SPV, std::span<const Value> values);
    void readCached(CachedRows& rows, std::span<Value> values);
    void writeSelection(const QString& SPV, std::span<const Value> values, const KeyPairs& keys);
    void readSelection(const QString& SPV, std::span<Value> values, const KeyPairs& keys);

    bool write(const QString& SPV, const Value& value, const KeyPairs& keys);
    bool read(const QString& SPV, Value& element, const KeyPairs& keys);
    // Reads like read() and, on success, converts the element into the variable.
    template <typename T>
    bool readAs(const QString& SPV, T& variable, T (Value::*convert)() const, const KeyPairs& keys)
    {
        Value element;
        if (!read(SPV, element, keys))
            return false;
        variable = (element.*convert)();
        return true;
    }

    CachedRows* cachedIndex(const KeyPairs& keys, int last);
    // Adds the text keys' conditions to m_cached; false when the rows cannot
    // answer them (no such column, or not a text column).
    bool addTextKeyConditions(CachedRows& rows);
    template <typename Number>
    void index(Number& MINI, Number& MAXI, Number& AN, const KeyPairs& keys, const QString& title);

    WorkingContext& m_context;
    Connection* m_connection;
    // The value a column write was at when it failed (npos: none yet).
    std::size_t m_element = 0;
    std::unique_ptr<Connection> m_ownConnection;   // from EINFMDB
    QString m_einfmdb;
    Binding m_binding;
    unsigned m_bindingVersion = 0;

    // What lastStatement() reports: a selection is kept as its parts and
    // only written out when asked for, so a transfer costs no text.
    struct Reported {
        bool isSelection = false;
        unsigned bindingVersion = ~0u;
        Binding binding;
        QString SPV;
        KeyPairs keys;
        QString text;
    } m_reported;

    struct CommandRows {
        std::uint64_t generation = ~std::uint64_t(0);
        unsigned bindingVersion = 0;
        Connection* connection = nullptr;
        CachedRows* rows = nullptr;
    } m_commandRows;

    // How the cached rows answer the current transfer (see cachedRows());
    // its lists are kept to spare allocations.
    struct CachedSelection {
        int valueColumn = -1;
        int recordKeyColumn = -1;
        // The given keys first, then the text keys.
        std::vector<CachedRows::Condition> conditions;
        std::size_t givenKeys = 0;
        std::vector<int> order;
        std::vector<int> rows;
        std::vector<std::pair<int, Value>> changes;   // of the row being written
        std::array<Value, 3> textKeyValues;            // the conditions of the text keys
    } m_cached;

    // What m_cached's selection was made for: a transfer naming the same key
    // columns (the very same texts, which the copies keep alive) with keys
    // of the same kinds, on the same rows and binding, selects as it stands.
    struct Plan {
        CachedRows* rows = nullptr;   // nullptr: m_cached answers no transfer
        std::uint64_t generation = 0;
        unsigned bindingVersion = 0;
        const KeyPairs* keys = nullptr;
        std::array<QString, 4> names;
        std::array<int, 4> kinds{};
    } m_plan;
};
