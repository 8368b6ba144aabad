// The browser toolchain's C++ library predates two C++20 pieces the game uses: std::atomic_ref
// (the bytes the machine and the music share with the timer interrupt) and std::bit_cast (the
// little-endian file fields). This fills the gaps with the compiler's builtins; the browser
// build has one thread, so the order of memory accesses is kept trivially anyway. It is
// included ahead of every source of the browser build (the top CMakeLists.txt).
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#if !defined(__cpp_lib_atomic_ref)
namespace std {

template <class T>
class atomic_ref {
  public:
    static constexpr size_t required_alignment = alignof(T);
    explicit atomic_ref(T& object) : p_(&object) {}
    T load(memory_order = memory_order_seq_cst) const {
        return __atomic_load_n(p_, __ATOMIC_SEQ_CST);
    }
    void store(T v, memory_order = memory_order_seq_cst) const {
        __atomic_store_n(p_, v, __ATOMIC_SEQ_CST);
    }
    T exchange(T v, memory_order = memory_order_seq_cst) const {
        return __atomic_exchange_n(p_, v, __ATOMIC_SEQ_CST);
    }
    T fetch_add(T v, memory_order = memory_order_seq_cst) const {
        return __atomic_fetch_add(p_, v, __ATOMIC_SEQ_CST);
    }
    T fetch_sub(T v, memory_order = memory_order_seq_cst) const {
        return __atomic_fetch_sub(p_, v, __ATOMIC_SEQ_CST);
    }
    T fetch_or(T v, memory_order = memory_order_seq_cst) const {
        return __atomic_fetch_or(p_, v, __ATOMIC_SEQ_CST);
    }
    T fetch_and(T v, memory_order = memory_order_seq_cst) const {
        return __atomic_fetch_and(p_, v, __ATOMIC_SEQ_CST);
    }
    T fetch_xor(T v, memory_order = memory_order_seq_cst) const {
        return __atomic_fetch_xor(p_, v, __ATOMIC_SEQ_CST);
    }
    operator T() const { return load(); }
    T operator=(T v) const {
        store(v);
        return v;
    }

  private:
    T* p_;
};

} // namespace std
#endif
