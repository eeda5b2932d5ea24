# Fails, naming file and line, where library code (zan/, qel/, zangui/, app/; not tests, bench, fuzz or
# gallery) keeps a second copy of a word that has one home:
#
#   tag copy       A string constant whose value is a tag of zan/preset/treetags.h, outside that file: a
#                  definition `[static|inline] const|constexpr <T> <name>[[]] = | { | ( <literal>` that ends
#                  right after the literal, where <T> is QString, QLatin1String, QStringView, QByteArray,
#                  std::string, auto or char (const char *, const char *const, char[]), and <literal> is "…",
#                  u"…", u8"…" or one of them inside QStringLiteral(…), QLatin1String(…), QString(…),
#                  QStringView(…) or QByteArrayLiteral(…); a `#define <NAME> <literal>`; a TIAddr constant
#                  (`const [Zan::]TIAddr <name>{…}`) whose parts are all literals, or a string-list constant
#                  (`const QStringList <name>{…}`, also QList/QVector/QSet of QString) or an array
#                  (`const char *<name>[] = {…}`, `QString <name>[]`, `std::array<const char *, n> <name>{…}`)
#                  of tags only. A tag written inline at its one use is not a constant and not judged here,
#                  nor is an address with a computed part (`{"output", output}`), nor a constant named
#                  …TableName: an SQL table's name belongs to the schema, also where it reads like a tag
#                  ("device"). The tags are read from the table's entries, `X(NameTag, "text")` (or the
#                  older `NameTag = QStringLiteral("text")`); a table file of neither form is a fault, since
#                  the rules would judge nothing. The run ends saying whether the tag rules found anything.
#   grid size      The number 8193 (not part of a longer number, a name or a decimal fraction), code or
#                  comment alike, or the sum `8192 + 1`, outside the sampling-grid header
#                  zan/response/samplingmetadata.h, whose StandardGridBins is the name to use.
#   device type    A bare device-type id that Qel::Dti names (the values of qel/devicetypeids.h, read
#                  from it), in the libraries that stand on qel (qel and above; zan cannot see Qel::Dti):
#                  the integer literal compared (== != < > <= >=) with, or assigned (=) to, a name that ends
#                  in dti, type, typeId or kind (any case of the first letter, e.g. deviceTypeId, m_type,
#                  data.typeId()); a DeviceTypeId declared with it, or made from it (`Zan::DeviceTypeId(273)`,
#                  `static_cast<Zan::DeviceTypeId>(273)`); a braced list of integers that are all device-type
#                  ids (`QList<int>{257, 1025, 273}`); or a
#                  `case <literal>:` of a switch whose condition ends in such a name. Numbers elsewhere
#                  (counts, roles, byte offsets) are not device types and are left alone.
#   field key      A string literal, code or comment alike, that spells a scenario key named by a FieldKey
#                  constant (FieldKey<T>) of qel's key files (qel/**/*fieldkeys.h: qel/scenario/fieldkeys.h and the ones on
#                  lower floors): a record's field ("ls.pos_x"), a listener's own field ("pos_x", "dir_phi"), a
#                  listener area's size ("rect.pos_x", "geom.pos_x", "geom2.pos_y"), a calculated value
#                  ("calc.l_total", "calc.warnings"), also as a speaker group's member key ("mbrs.ls.pos_x",
#                  "calc.mbrs.ls.pos_x", "calc.mbrs.calc.base_setup"), outside the key files and the scenario
#                  schema (qel/store/scenarioschema.cpp, which defines the columns in SQL): the field tables and
#                  the code that reads or writes a field take the key through its constant
#                  (Qel::LsField::PosX, Qel::CalcField::LTotal, Qel::memberKey(Qel::LsField::PosX)). A key
#                  inside a longer literal (SQL, "calc.mbrs." + key) is not one. A constant declared
#                  `= FieldKey<T>("…")` names a key that other vocabularies spell alike (a component's "gain",
#                  a preset item's "gain") and is not read.
#   key constant   A FieldKey made of a string literal (`FieldKey<double> Spot{"spot_x"}`, `FieldKey<int>("n")`)
#                  outside the key files and fieldspec.h, where the type is defined: a key has one home, and the
#                  code elsewhere takes it from there (or from the functions of the key files that make a member's
#                  or a component's key from a typed one).
#   literal key    A string literal written as a key: the first argument of set(…) or setNull(…), of a read
#                  through an object (`object->get("…")`, `.variant({"…"})`), or the key handed to the text path
#                  (writeField(object, "…", …), readField(object, "…")), plain or in QStringLiteral/QLatin1String.
#                  A read or write names its field by a constant of the key files, so that its type is the
#                  field's.
#   unique id      A device's unique id kept in a bare integer type (uint, unsigned, unsigned int, int,
#                  quint32, qint32, quint64 or qint64), outside its home zan/device/deviceuniqueid.h: a variable,
#                  member, parameter, constant or function of such a type named …Uid, …UniqueId, uid or uniqueId
#                  (`quint32 m_deviceUid;`, `static constexpr quint32 FirstUid = …`, `static quint32 takeUid();`),
#                  or one initialised with nothing but a uniqueId() call (`const uint id = device->uniqueId();`).
#                  Zan::DeviceUniqueId is the type; a count or flag computed from an id (`int n =
#                  nConnectionsTo(device->uniqueId(), …)`) is not an id.
#   bare warning   qDebug(…), qWarning(…), qCritical(…) or qInfo(…) without a category, or a
#                  QMessageLogger(…).debug|info|warning|critical() given none; qCWarning(lcArea) and its kin
#                  are the form, so that a message can be told by its area.
#
# Included by CheckLayering.cmake, it reports through its _report() so that the faults are counted together.
# Alone:
#   cmake -DSOURCE_DIR=<root> [-DLIBRARIES=zan|qel|zangui|app] -P CheckVocabulary.cmake
#
# The scan reads each library file once and looks closer only where a cheap match says a rule may apply.

cmake_policy(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckVocabulary.cmake needs SOURCE_DIR")
endif()

# Relative to the working folder when given so; IS_DIRECTORY and the globs want a full path.
get_filename_component(_vocab_root "${SOURCE_DIR}" ABSOLUTE)

set(_vocab_alone FALSE)
if(NOT COMMAND _report)
  set(_vocab_alone TRUE)
  set(_violations 0)
  macro(_report file line text)
    message("${file}:${line}: ${text}")
    math(EXPR _violations "${_violations} + 1")
  endmacro()
endif()

if(LIBRARIES)
  string(REPLACE "|" ";" _vocab_libraries "${LIBRARIES}")
else()
  set(_vocab_libraries zan qel zangui app)
endif()

set(_vocab_tags_file "zan/preset/treetags.h")
set(_vocab_grid_file "zan/response/samplingmetadata.h")
set(_vocab_dti_file "qel/devicetypeids.h")
set(_vocab_dti_from qel) # the lowest library that sees Qel::Dti, and the field keys
set(_vocab_keys_glob "qel/*fieldkeys.h") # the key files, each on the floor of the objects that answer its keys
set(_vocab_schema_file "qel/store/scenarioschema.cpp") # the columns' SQL home: it names them too
set(_vocab_fieldspec_file "qel/store/fieldspec.h") # where FieldKey is defined
set(_vocab_uid_file "zan/device/deviceuniqueid.h") # the unique id's type

# The tags: value -> name, from the table's entries (`X(NameTag, "text")`) or constants
# (`NameTag = QStringLiteral("text")`).
set(_vocab_has_tags FALSE)
set(_vocab_tag_count 0)
set(_vocab_tag_faults 0)
if(EXISTS "${_vocab_root}/${_vocab_tags_file}")
  # Read whole and matched entry by entry: the X-macro's lines end in a backslash, which would escape the
  # separators of a list of lines.
  file(READ "${_vocab_root}/${_vocab_tags_file}" _vocab_tags_text)
  string(REGEX MATCHALL
         "[A-Za-z0-9_]+[ \t]*=[ \t]*QStringLiteral\\(\"[^\"]+\"\\)|X\\([ \t]*[A-Za-z0-9_]+[ \t]*,[ \t]*\"[^\"]+\"[ \t]*\\)"
         _vocab_lines "${_vocab_tags_text}")
  foreach(_vocab_line IN LISTS _vocab_lines)
    # One pattern of two forms: a failed MATCHES would clear the groups of the one before.
    if(_vocab_line MATCHES "^X\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*\"([^\"]+)\"|^([A-Za-z0-9_]+)[ \t]*=[ \t]*QStringLiteral\\(\"([^\"]+)\"")
      set("_vocab_tag_${CMAKE_MATCH_2}${CMAKE_MATCH_4}" "${CMAKE_MATCH_1}${CMAKE_MATCH_3}")
      set(_vocab_has_tags TRUE)
      math(EXPR _vocab_tag_count "${_vocab_tag_count} + 1")
    endif()
  endforeach()
  if(NOT _vocab_has_tags)
    _report("${_vocab_tags_file}" 1
            "no tag read: neither X(NameTag, \"text\") nor NameTag = QStringLiteral(\"text\"), the tag rules would judge nothing")
    math(EXPR _vocab_tag_faults "${_vocab_tag_faults} + 1")
  endif()
endif()

# The device-type ids: value -> name, and one alternation of the values.
set(_vocab_dti_values "")
if(EXISTS "${_vocab_root}/${_vocab_dti_file}")
  file(STRINGS "${_vocab_root}/${_vocab_dti_file}" _vocab_lines REGEX "DeviceTypeId[ \t]+[A-Za-z0-9_]+[ \t]*(=[ \t]*|{)[0-9]+")
  foreach(_vocab_line IN LISTS _vocab_lines)
    if(_vocab_line MATCHES "DeviceTypeId[ \t]+([A-Za-z0-9_]+)[ \t]*(=[ \t]*|{)([0-9]+)")
      set(_vocab_dti_${CMAKE_MATCH_3} "${CMAKE_MATCH_1}")
      list(APPEND _vocab_dti_values ${CMAKE_MATCH_3})
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES _vocab_dti_values)
string(REPLACE ";" "|" _vocab_dti_alt "${_vocab_dti_values}")

# The field keys: key -> constant and its file (the first constant of a key that several kinds spell
# alike), and one alternation of the keys (their dots escaped).
set(_vocab_keys_alt "")
file(GLOB_RECURSE _vocab_keys_files RELATIVE "${_vocab_root}" "${_vocab_root}/${_vocab_keys_glob}")
list(SORT _vocab_keys_files)
foreach(_vocab_keys_file IN LISTS _vocab_keys_files)
  file(STRINGS "${_vocab_root}/${_vocab_keys_file}" _vocab_lines REGEX "namespace [A-Za-z0-9_]+ {|FieldKey(<[A-Za-z0-9_:]+>)? [A-Za-z0-9_]+{\"")
  set(_vocab_keys_ns "")
  foreach(_vocab_line IN LISTS _vocab_lines)
    if(_vocab_line MATCHES "namespace ([A-Za-z0-9_]+) {")
      set(_vocab_keys_ns "${CMAKE_MATCH_1}::")
    elseif(_vocab_line MATCHES "FieldKey(<[A-Za-z0-9_:]+>)? ([A-Za-z0-9_]+){\"([^\"]+)\"")
      if(NOT DEFINED "_vocab_key_${CMAKE_MATCH_3}")
        set("_vocab_key_${CMAKE_MATCH_3}" "Qel::${_vocab_keys_ns}${CMAKE_MATCH_2} (${_vocab_keys_file})")
        string(REPLACE "." "\\." _vocab_key_re "${CMAKE_MATCH_3}")
        list(APPEND _vocab_keys_alt "${_vocab_key_re}")
      endif()
    endif()
  endforeach()
endforeach()
string(REPLACE ";" "|" _vocab_keys_alt "${_vocab_keys_alt}")

# The libraries whose code may name Qel::Dti.
set(_vocab_dti_libs "")
set(_vocab_seen_dti_lib FALSE)
foreach(_vocab_lib IN LISTS _vocab_libraries)
  if(_vocab_lib STREQUAL _vocab_dti_from)
    set(_vocab_seen_dti_lib TRUE)
  endif()
  if(_vocab_seen_dti_lib)
    list(APPEND _vocab_dti_libs ${_vocab_lib})
  endif()
endforeach()

# The regular expressions (CMake's: no \s or \b, so the character classes are spelled out).
set(_vocab_nl "\n")
set(_vocab_ws "[ \t\n]*")
set(_vocab_id "[A-Za-z0-9_]")
set(_vocab_re_warning "[^A-Za-z0-9_]q(Warning|Critical|Info|Debug)[ \t]*\\(")
# A logger's call without a category: no argument, or a format string first.
set(_vocab_re_logger
    "[^A-Za-z0-9_]QMessageLogger${_vocab_ws}\\([^;]*\\)${_vocab_ws}\\.${_vocab_ws}(debug|info|warning|critical)${_vocab_ws}\\(${_vocab_ws}[)\"]")
set(_vocab_re_grid "[^A-Za-z0-9_.]8193[^0-9]")
set(_vocab_re_grid_sum "[^A-Za-z0-9_.]8192[uU]?[ \t]*\\+[ \t]*1[uU]?[^0-9A-Za-z_.]")
set(_vocab_re_const
    "[^A-Za-z0-9_](const|constexpr)[ \t\n]+(QString|QLatin1String|QStringView|QByteArray|std::string|auto|char)[ \t\n*&]*(const[ \t\n*&]+)?[A-Za-z_][A-Za-z0-9_]*(\\[\\])?${_vocab_ws}(=${_vocab_ws}{?|{|\\()${_vocab_ws}((QStringLiteral|QLatin1String|QString|QStringView|QByteArrayLiteral)${_vocab_ws}\\(${_vocab_ws})?(u8|u)?\"[^\"\n]*\"${_vocab_ws}\\)?${_vocab_ws}[;})]")
# One string literal, bare or wrapped; the parts of a constant list (string or integer literals).
set(_vocab_literal
    "((QStringLiteral|QLatin1String|QString|QStringView|QByteArrayLiteral)${_vocab_ws}\\(${_vocab_ws})?(u8|u)?\"[^\"\n]*\"${_vocab_ws}\\)?")
set(_vocab_re_define
    "\n#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+${_vocab_literal}[ \t]*\n")
# A constant's initialiser up to its semicolon; whether its parts are all literals is judged below (CMake's
# expressions hold too few groups to say it here).
set(_vocab_re_address
    "[^A-Za-z0-9_]const(expr)?[ \t\n]+(Zan::)?TIAddr[ \t\n]+[A-Za-z_][A-Za-z0-9_]*${_vocab_ws}=?${_vocab_ws}(Zan::)?(TIAddr)?${_vocab_ws}[{(][^;]*;")
set(_vocab_re_list
    "[^A-Za-z0-9_]const(expr)?[ \t\n]+(QStringList|Q(List|Vector|Set)<QString>)[ \t\n]+[A-Za-z_][A-Za-z0-9_]*${_vocab_ws}=?${_vocab_ws}(QStringList)?${_vocab_ws}{[^;]*;")
# An array of texts, const or not: `const char *tags[] = {…}`, `QString tags[3]{…}`, `std::array<const char *, 5> Tags{…}`.
set(_vocab_re_array
    "[^A-Za-z0-9_:](char|QString|QLatin1String|QStringView)[ \t\n*]*(const[ \t\n*]+)?[A-Za-z_][A-Za-z0-9_]*[ \t]*\\[[A-Za-z0-9_ ]*\\]${_vocab_ws}=?${_vocab_ws}{[^;]*;")
set(_vocab_re_std_array
    "std::array${_vocab_ws}<${_vocab_ws}(const[ \t\n]+)?(char[ \t\n]*\\*|QString|QLatin1String|QStringView)${_vocab_ws}(const${_vocab_ws})?,[^>]*>[ \t\n]+[A-Za-z_][A-Za-z0-9_]*${_vocab_ws}=?${_vocab_ws}{[^;]*;")
# An initialiser whose literals are written S: nothing but literals and integers.
set(_vocab_re_all_literal "^[{(]${_vocab_ws}(S|[0-9]+)${_vocab_ws}(,${_vocab_ws}(S|[0-9]+)${_vocab_ws})*,?${_vocab_ws}[})]${_vocab_ws};$")
set(_vocab_type_name "[A-Za-z0-9_]*([Dd]ti|[Tt]ype|[Tt]ype[Ii]d|[Kk]ind)(\\(\\))?")
set(_vocab_op "(==|!=|<=|>=|<|>|=)")
set(_vocab_re_dti_after
    "[^A-Za-z0-9_]${_vocab_type_name}[ \t]*${_vocab_op}[ \t]*(${_vocab_dti_alt})[^0-9A-Za-z_.]")
set(_vocab_re_dti_before
    "[^A-Za-z0-9_.](${_vocab_dti_alt})[ \t]*(==|!=|<=|>=|<|>)[ \t]*[A-Za-z0-9_.>-]*([Dd]ti|[Tt]ype|[Tt]ype[Ii]d|[Kk]ind)[^A-Za-z0-9_]")
set(_vocab_re_dti_make "DeviceTypeId>?[ \t]*[({][ \t]*(${_vocab_dti_alt})[ \t]*[)}]")
set(_vocab_re_dti_list
    "<${_vocab_ws}(int|unsigned|unsigned int|uint|quint16|quint32|(Zan::)?DeviceTypeId)${_vocab_ws}>[ \t\n]*[A-Za-z0-9_]*${_vocab_ws}(=${_vocab_ws})?{${_vocab_ws}[0-9]+${_vocab_ws}(,${_vocab_ws}[0-9]+${_vocab_ws})*}")
set(_vocab_re_dti_decl
    "DeviceTypeId[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*(=|{|\\()[ \t]*(${_vocab_dti_alt})[^0-9A-Za-z_.]")
set(_vocab_re_field "\"(calc\\.)?(mbrs\\.)?(${_vocab_keys_alt})\"")
set(_vocab_re_key_decl "[^A-Za-z0-9_]FieldKey<[A-Za-z0-9_:]+>[ \t]*([A-Za-z_][A-Za-z0-9_]*)?[ \t]*[({][ \t]*\"")
set(_vocab_re_key_literal
    "[^A-Za-z0-9_](set|setNull)\\([ \t]*((QStringLiteral|QLatin1String)\\([ \t]*)?\"|[^A-Za-z0-9_](writeField|readField)\\([^,;()]*(\\([^()]*\\))?[^,;()]*,[ \t]*((QStringLiteral|QLatin1String)\\([ \t]*)?\"")
# A read through an object (CMake's expressions hold too few groups to join it to the one above).
set(_vocab_re_key_read "(->|\\.)(get|variant)\\([ \t]*{?[ \t]*((QStringLiteral|QLatin1String)\\([ \t]*)?\"")
set(_vocab_re_dti_case "[^A-Za-z0-9_]case[ \t]+(${_vocab_dti_alt})[ \t]*:")
set(_vocab_int_type "(uint|unsigned|unsigned int|int|quint32|qint32|quint64|qint64)")
set(_vocab_re_uid_name
    "[^A-Za-z0-9_:]${_vocab_int_type}[ \t\n]+(([A-Za-z0-9_]*[a-z0-9_])?Uid|[A-Za-z0-9_]*UniqueId|(m_)?uid|(m_)?uniqueId)[ \t]*[(;,)={]")
set(_vocab_re_uid_init
    "[^A-Za-z0-9_:]${_vocab_int_type}[ \t\n]+[A-Za-z_][A-Za-z0-9_]*[ \t]*(=[ \t\n]*|{[ \t]*)[A-Za-z0-9_.>()-]*[^A-Za-z0-9_]uniqueId[ \t]*\\(\\)[ \t]*[;}]")
set(_vocab_re_switch_on_type "switch[ \t]*\\(.*([Dd]ti|[Tt]ype|[Tt]ype[Ii]d)(\\(\\))?[ \t]*\\)[ \t\n]*{?$")

# Every match of a regular expression in the text, as "offset|match" entries of a list (semicolons and
# brackets in a match do not reach the list: only its offset and length are kept).
function(_vocab_find_all text regex out)
  set(_found "")
  set(_base 0)
  set(_rest "${text}")
  while(TRUE)
    string(REGEX MATCH "${regex}" _m "${_rest}")
    if(_m STREQUAL "")
      break()
    endif()
    string(FIND "${_rest}" "${_m}" _at)
    string(LENGTH "${_m}" _len)
    math(EXPR _abs "${_base} + ${_at}")
    list(APPEND _found "${_abs}:${_len}")
    # Start again at the match's last character: the character classes on its edges may be shared.
    math(EXPR _next "${_at} + ${_len} - 1")
    if(_next LESS_EQUAL _at)
      math(EXPR _next "${_at} + 1")
    endif()
    string(SUBSTRING "${_rest}" ${_next} -1 _rest)
    math(EXPR _base "${_base} + ${_next}")
  endwhile()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

# The line of an offset: the text starts with an added line break, so the breaks before it count lines.
function(_vocab_line_of text offset out)
  math(EXPR _after "${offset} + 1")
  string(SUBSTRING "${text}" 0 ${_after} _before)
  string(REGEX MATCHALL "\n" _breaks "${_before}")
  list(LENGTH _breaks _line)
  if(_line EQUAL 0)
    set(_line 1)
  endif()
  set(${out} ${_line} PARENT_SCOPE)
endfunction()

foreach(_vocab_lib IN LISTS _vocab_libraries)
  if(NOT IS_DIRECTORY "${_vocab_root}/${_vocab_lib}")
    continue()
  endif()
  set(_vocab_sees_dti FALSE)
  if(_vocab_lib IN_LIST _vocab_dti_libs AND NOT _vocab_dti_alt STREQUAL "")
    set(_vocab_sees_dti TRUE)
  endif()
  file(GLOB_RECURSE _vocab_files RELATIVE "${_vocab_root}" "${_vocab_root}/${_vocab_lib}/*.h"
       "${_vocab_root}/${_vocab_lib}/*.cpp")
  foreach(_vocab_file IN LISTS _vocab_files)
    file(READ "${_vocab_root}/${_vocab_file}" _vocab_text)
    string(PREPEND _vocab_text "\n")
    set(_vocab_reported "") # line:fault, so that two rules that see one fault report it once

    # Each rule: the regular expression, then what to say about a match (judged below).
    set(_vocab_rules warning logger grid grid_sum)
    if(_vocab_has_tags AND NOT _vocab_file STREQUAL _vocab_tags_file)
      list(APPEND _vocab_rules const define address list array std_array)
    endif()
    if(_vocab_sees_dti AND NOT _vocab_file STREQUAL _vocab_dti_file)
      list(APPEND _vocab_rules dti_after dti_before dti_decl dti_make dti_list dti_case)
    endif()
    if(_vocab_lib IN_LIST _vocab_dti_libs AND NOT _vocab_keys_alt STREQUAL ""
       AND NOT _vocab_file IN_LIST _vocab_keys_files AND NOT _vocab_file STREQUAL _vocab_schema_file)
      list(APPEND _vocab_rules field)
    endif()
    if(_vocab_lib IN_LIST _vocab_dti_libs AND NOT _vocab_file IN_LIST _vocab_keys_files
       AND NOT _vocab_file STREQUAL _vocab_fieldspec_file)
      list(APPEND _vocab_rules key_decl key_literal key_read)
    endif()
    if(_vocab_file STREQUAL _vocab_grid_file)
      list(REMOVE_ITEM _vocab_rules grid grid_sum)
    endif()
    if(NOT _vocab_file STREQUAL _vocab_uid_file)
      list(APPEND _vocab_rules uid_name uid_init)
    endif()

    foreach(_vocab_rule IN LISTS _vocab_rules)
      if(NOT _vocab_text MATCHES "${_vocab_re_${_vocab_rule}}")
        continue()
      endif()
      _vocab_find_all("${_vocab_text}" "${_vocab_re_${_vocab_rule}}" _vocab_hits)
      foreach(_vocab_hit IN LISTS _vocab_hits)
        string(REPLACE ":" ";" _vocab_hit "${_vocab_hit}")
        list(GET _vocab_hit 0 _vocab_at)
        list(GET _vocab_hit 1 _vocab_len)
        string(SUBSTRING "${_vocab_text}" ${_vocab_at} ${_vocab_len} _vocab_match)
        # The match begins with the character before it (a boundary); its line is that of the next one.
        math(EXPR _vocab_at "${_vocab_at} + 1")
        set(_vocab_fault "")
        if(_vocab_rule STREQUAL "warning")
          string(REGEX MATCH "q(Warning|Critical|Info|Debug)" _vocab_call "${_vocab_match}")
          set(_vocab_fault "bare ${_vocab_call}(): log through the area's category, qC${CMAKE_MATCH_1}(lc…)")
        elseif(_vocab_rule STREQUAL "logger")
          string(REGEX MATCH "(debug|info|warning|critical)${_vocab_ws}\\([^(]*$" _ "${_vocab_match}")
          set(_vocab_fault "QMessageLogger().${CMAKE_MATCH_1}() without a category: qC… (lc…)")
        elseif(_vocab_rule MATCHES "^uid")
          set(_vocab_fault "a device's unique id as a bare integer: Zan::DeviceUniqueId (${_vocab_uid_file})")
        elseif(_vocab_rule MATCHES "^grid")
          set(_vocab_fault "8193 is the standard grid's bin count: Zan::StandardGridBins (${_vocab_grid_file})")
        elseif(_vocab_rule STREQUAL "const" OR _vocab_rule STREQUAL "define")
          string(REGEX MATCH "\"([^\"]*)\"" _ "${_vocab_match}")
          set(_vocab_value "${CMAKE_MATCH_1}")
          if(DEFINED "_vocab_tag_${_vocab_value}" AND NOT _vocab_match MATCHES "TableName[ \t]*(\\[\\])?[ \t]*[=({]")
            set(_vocab_what "string constant")
            if(_vocab_rule STREQUAL "define")
              set(_vocab_what "macro")
            endif()
            set(_vocab_fault
                "${_vocab_what} \"${_vocab_value}\" copies Zan::${_vocab_tag_${_vocab_value}} (${_vocab_tags_file})")
          endif()
        elseif(_vocab_rule MATCHES "^(address|list|array|std_array)$")
          # Only an initialiser of literals is a constant; the first part that is a tag names the fault.
          string(REGEX REPLACE "^[^{(]*(Zan::)?TIAddr${_vocab_ws}" "" _vocab_init "${_vocab_match}")
          string(REGEX REPLACE "^[^{]*QStringList${_vocab_ws}" "" _vocab_init "${_vocab_init}")
          string(REGEX REPLACE "^[^{(]*[]A-Za-z0-9_>]${_vocab_ws}=?${_vocab_ws}" "" _vocab_init "${_vocab_init}")
          string(REGEX REPLACE "(u8|u)?\"[^\"\n]*\"" "S" _vocab_init "${_vocab_init}")
          string(REGEX REPLACE "(QStringLiteral|QLatin1String|QString|QStringView|QByteArrayLiteral)${_vocab_ws}\\(${_vocab_ws}S${_vocab_ws}\\)" "S" _vocab_init "${_vocab_init}")
          set(_vocab_parts "")
          if(_vocab_init MATCHES "${_vocab_re_all_literal}")
            string(REGEX MATCHALL "\"[^\"\n]*\"" _vocab_parts "${_vocab_match}")
          endif()
          # Every part of an address is a tag; a list is one of tags only when all its parts are (a list of
          # scenario keys may hold a word that reads like a tag).
          set(_vocab_first "")
          set(_vocab_all TRUE)
          foreach(_vocab_part_text IN LISTS _vocab_parts)
            string(REGEX REPLACE "^\"(.*)\"$" "\\1" _vocab_value "${_vocab_part_text}")
            if(NOT DEFINED "_vocab_tag_${_vocab_value}")
              set(_vocab_all FALSE)
            elseif(_vocab_first STREQUAL "")
              set(_vocab_first "${_vocab_value}")
            endif()
          endforeach()
          if(NOT _vocab_first STREQUAL "" AND (_vocab_all OR _vocab_rule STREQUAL "address"))
            set(_vocab_what "address constant")
            if(_vocab_rule STREQUAL "list")
              set(_vocab_what "list constant")
            elseif(_vocab_rule MATCHES "array")
              set(_vocab_what "array")
            endif()
            set(_vocab_fault
                "${_vocab_what} spells tag \"${_vocab_first}\": Zan::${_vocab_tag_${_vocab_first}} (${_vocab_tags_file})")
          endif()
        elseif(_vocab_rule STREQUAL "field")
          string(REGEX REPLACE "^\"(.*)\"$" "\\1" _vocab_value "${_vocab_match}")
          # The field's own key: the literal itself, or what it names as a member key.
          set(_vocab_bare "${_vocab_value}")
          if(NOT DEFINED "_vocab_key_${_vocab_bare}")
            string(REGEX REPLACE "^(calc\\.)?mbrs\\." "" _vocab_bare "${_vocab_value}")
          endif()
          set(_vocab_fault "field key \"${_vocab_value}\" spelled again: ${_vocab_key_${_vocab_bare}}")
        elseif(_vocab_rule STREQUAL "key_decl")
          set(_vocab_fault "a FieldKey made of a literal outside the key files (${_vocab_keys_glob}): a key has its one home there")
        elseif(_vocab_rule STREQUAL "key_literal" OR _vocab_rule STREQUAL "key_read")
          set(_vocab_fault "a key written as a literal: name the field by its constant in a key file (${_vocab_keys_glob})")
        elseif(_vocab_rule STREQUAL "dti_list")
          # A list of integers that are all ids (a list of ids Qel::Dti does not name may hold a named one).
          string(REGEX MATCH "{.*" _vocab_items "${_vocab_match}")
          string(REGEX MATCHALL "[0-9]+" _vocab_numbers "${_vocab_items}")
          set(_vocab_all TRUE)
          set(_vocab_value "")
          foreach(_vocab_number IN LISTS _vocab_numbers)
            if(DEFINED _vocab_dti_${_vocab_number})
              if(_vocab_value STREQUAL "")
                set(_vocab_value ${_vocab_number})
              endif()
            else()
              set(_vocab_all FALSE)
            endif()
          endforeach()
          if(NOT _vocab_value STREQUAL "" AND _vocab_all)
            set(_vocab_fault "bare device-type id ${_vocab_value}: Qel::Dti::${_vocab_dti_${_vocab_value}}")
          endif()
        else()
          string(REGEX MATCH "(${_vocab_dti_alt})[^0-9]*$" _ "${_vocab_match}")
          if(_vocab_rule STREQUAL "dti_before")
            string(REGEX MATCH "[^0-9](${_vocab_dti_alt})" _ "${_vocab_match}")
          endif()
          set(_vocab_value "${CMAKE_MATCH_1}")
          if(_vocab_rule STREQUAL "dti_case")
            # Only the cases of a switch over a device type: the nearest switch before the label decides.
            string(SUBSTRING "${_vocab_text}" 0 ${_vocab_at} _vocab_before)
            string(FIND "${_vocab_before}" "switch" _vocab_switch REVERSE)
            if(_vocab_switch GREATER_EQUAL 0)
              string(SUBSTRING "${_vocab_before}" ${_vocab_switch} -1 _vocab_head)
              string(FIND "${_vocab_head}" "{" _vocab_brace)
              if(_vocab_brace GREATER_EQUAL 0)
                string(SUBSTRING "${_vocab_head}" 0 ${_vocab_brace} _vocab_head)
              endif()
              string(STRIP "${_vocab_head}" _vocab_head)
              if(_vocab_head MATCHES "${_vocab_re_switch_on_type}")
                set(_vocab_fault "bare device-type id ${_vocab_value}: Qel::Dti::${_vocab_dti_${_vocab_value}}")
              endif()
            endif()
          else()
            set(_vocab_fault "bare device-type id ${_vocab_value}: Qel::Dti::${_vocab_dti_${_vocab_value}}")
          endif()
        endif()
        if(NOT _vocab_fault STREQUAL "")
          _vocab_line_of("${_vocab_text}" ${_vocab_at} _vocab_line)
          string(MD5 _vocab_key "${_vocab_line}:${_vocab_fault}")
          if(NOT _vocab_key IN_LIST _vocab_reported)
            list(APPEND _vocab_reported ${_vocab_key})
            _report("${_vocab_file}" ${_vocab_line} "${_vocab_fault}")
            if(_vocab_rule MATCHES "^(const|define|address|list|array|std_array)$")
              math(EXPR _vocab_tag_faults "${_vocab_tag_faults} + 1")
            endif()
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

# What the tag rules found: a typed tag leaves them nothing to judge, and the run says so.
if(NOT EXISTS "${_vocab_root}/${_vocab_tags_file}")
  # A tree without the table (a case of another rule) has no tags to judge.
elseif(_vocab_tag_faults EQUAL 0)
  message(STATUS "vocabulary: the tag rules found nothing: none of the ${_vocab_tag_count} tags of ${_vocab_tags_file} is kept as text")
else()
  message(STATUS "vocabulary: the tag rules found ${_vocab_tag_faults} tag(s) kept as text (above)")
endif()

if(_vocab_alone)
  if(_violations GREATER 0)
    message(FATAL_ERROR "${_violations} word(s) kept outside their home")
  endif()
  message(STATUS "vocabulary: every tag, field key, grid size, device-type id, unique id and warning has its one home")
endif()
