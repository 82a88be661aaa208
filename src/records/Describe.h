#pragma once
// The single declaration of a record or enumeration. A record lists its fields once, in wire
// order, with LUDO_RECORD; an enumeration lists its members and wire values once with LUDO_ENUM.
// Both JSON encodings, the log form and the registry are driven from these lists:
//
//   LUDO_ENUM(Fruit, (Apple, 0), (Pear, 2))
//   struct BasketModel {
//     Text Owner;              // missing string: null on the wire
//     int Count = 0;
//     Fruit Kind = Fruit::Apple;
//     List<int> Sizes;         // missing list: null on the wire
//     LUDO_RECORD(BasketModel, Owner, Count, Kind, Sizes)
//   };
//   std::string text = WriteMessage(basket);               // records/Codec.h
//   Result<BasketModel> back = ReadMessage<BasketModel>(text);
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ludo::records {

template <class Record, class Member>
struct Field {
  std::string_view name;
  Member Record::*member;
};
template <class Record, class Member>
Field(std::string_view, Member Record::*) -> Field<Record, Member>;

struct EnumMember {
  std::string_view name;
  int value;
};

template <std::size_t N>
struct EnumDescription {
  std::string_view name;
  std::array<EnumMember, N> members;
};

// A record type: declares Fields() and kRecordName through LUDO_RECORD.
template <class T>
concept Record = requires {
  T::Fields();
  T::kRecordName;
};

// An enumeration declared with LUDO_ENUM (found by argument-dependent lookup).
template <class E>
concept Enumeration = std::is_enum_v<E> && requires(E e) { DescribeEnum(e); };

template <Enumeration E>
constexpr auto EnumDescriptionOf() { return DescribeEnum(E{}); }

template <Enumeration E>
constexpr std::string_view EnumName(E value) {
  for (const auto& m : EnumDescriptionOf<E>().members) {
    if (m.value == static_cast<int>(value)) return m.name;
  }
  return {};
}

}  // namespace ludo::records

// --- preprocessor iteration (C++20 __VA_OPT__), up to 256 items ---
#define LUDO_PP_PARENS ()
#define LUDO_PP_EXPAND(...) LUDO_PP_EXPAND4(LUDO_PP_EXPAND4(LUDO_PP_EXPAND4(LUDO_PP_EXPAND4(__VA_ARGS__))))
#define LUDO_PP_EXPAND4(...) LUDO_PP_EXPAND3(LUDO_PP_EXPAND3(LUDO_PP_EXPAND3(LUDO_PP_EXPAND3(__VA_ARGS__))))
#define LUDO_PP_EXPAND3(...) LUDO_PP_EXPAND2(LUDO_PP_EXPAND2(LUDO_PP_EXPAND2(LUDO_PP_EXPAND2(__VA_ARGS__))))
#define LUDO_PP_EXPAND2(...) LUDO_PP_EXPAND1(LUDO_PP_EXPAND1(LUDO_PP_EXPAND1(LUDO_PP_EXPAND1(__VA_ARGS__))))
#define LUDO_PP_EXPAND1(...) __VA_ARGS__
#define LUDO_PP_FOR_EACH(macro, ...) __VA_OPT__(LUDO_PP_EXPAND(LUDO_PP_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define LUDO_PP_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(LUDO_PP_FOR_EACH_AGAIN LUDO_PP_PARENS(macro, __VA_ARGS__))
#define LUDO_PP_FOR_EACH_AGAIN() LUDO_PP_FOR_EACH_STEP

#define LUDO_RECORD_FIELD(name) ::ludo::records::Field{#name, &Self::name},

// Inside a record's body, after its members: LUDO_RECORD(TableInfoModel, LobbyName, RoomName, ...)
// Every listed member is written, in this order; JSON keys are the member names exactly.
#define LUDO_RECORD(type, ...)                                              \
  static constexpr std::string_view kRecordName = #type;                    \
  static constexpr auto Fields() {                                          \
    using Self = type;                                                      \
    return std::tuple{LUDO_PP_FOR_EACH(LUDO_RECORD_FIELD, __VA_ARGS__)};    \
  }

#define LUDO_ENUM_ENUMERATOR_(name, value) name = value,
#define LUDO_ENUM_ENUMERATOR(pair) LUDO_ENUM_ENUMERATOR_ pair
#define LUDO_ENUM_MEMBER_(name, value) ::ludo::records::EnumMember{#name, value},
#define LUDO_ENUM_MEMBER(pair) LUDO_ENUM_MEMBER_ pair

// At namespace scope: LUDO_ENUM(GameType, (ONLINE, 0), (COMPUTER, 1), ...) declares
// `enum class GameType : int` and its wire names. Message JSON writes the name, reads name or number.
#define LUDO_ENUM(type, ...)                                                                   \
  enum class type : int { LUDO_PP_FOR_EACH(LUDO_ENUM_ENUMERATOR, __VA_ARGS__) };              \
  constexpr auto DescribeEnum(type) {                                                          \
    constexpr std::array members{LUDO_PP_FOR_EACH(LUDO_ENUM_MEMBER, __VA_ARGS__)};            \
    return ::ludo::records::EnumDescription<members.size()>{#type, members};                   \
  }
