#pragma once
#include "core/math/float_to_int.h"
#include "core/math/smoothing.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

// The small fixed-size vectors every subsystem does its geometry with:
// positions and directions in blocks, and four-float colours (red, green,
// blue, alpha from 0 to 1). Copied by value; components x, y, z, w in order.
//
// Operations that combine two vectors, or a vector and a factor, are static
// and return a new vector (Vector3f::sum(a, b)); those on one vector are
// members. Integer vectors wrap in 32 bits rather than overflow.
namespace quoral {

namespace detail {

template <class T, int N>
struct VectorStorage;

template <class T>
struct VectorStorage<T, 2> {
    T x{}, y{};
    static constexpr T VectorStorage::*components[2] = {&VectorStorage::x, &VectorStorage::y};
    friend constexpr bool operator==(const VectorStorage&, const VectorStorage&) = default;
};

template <class T>
struct VectorStorage<T, 3> {
    T x{}, y{}, z{};
    static constexpr T VectorStorage::*components[3] = {&VectorStorage::x, &VectorStorage::y,
                                                        &VectorStorage::z};
    friend constexpr bool operator==(const VectorStorage&, const VectorStorage&) = default;
};

template <class T>
struct VectorStorage<T, 4> {
    T x{}, y{}, z{}, w{};
    static constexpr T VectorStorage::*components[4] = {&VectorStorage::x, &VectorStorage::y,
                                                        &VectorStorage::z, &VectorStorage::w};
    friend constexpr bool operator==(const VectorStorage&, const VectorStorage&) = default;
};

// Integer components wrap in 32 bits; signed overflow would be undefined.
template <class T>
constexpr T add(T a, T b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    else
        return a + b;
}

template <class T>
constexpr T subtract(T a, T b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    else
        return a - b;
}

template <class T>
constexpr T multiply(T a, T b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    else
        return a * b;
}

} // namespace detail

template <class T, int N>
struct Vector : detail::VectorStorage<T, N> {
    static_assert(N >= 2 && N <= 4);
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int32_t> ||
                  std::is_same_v<T, double>);
    using Storage = detail::VectorStorage<T, N>;
    static constexpr int size = N;

    constexpr Vector() = default;
    constexpr Vector(T x, T y)
        requires(N == 2)
    {
        this->x = x;
        this->y = y;
    }
    constexpr Vector(T x, T y, T z)
        requires(N == 3)
    {
        this->x = x;
        this->y = y;
        this->z = z;
    }
    constexpr Vector(T x, T y, T z, T w)
        requires(N == 4)
    {
        this->x = x;
        this->y = y;
        this->z = z;
        this->w = w;
    }

    constexpr T& operator[](int i) { return this->*Storage::components[i]; }
    constexpr const T& operator[](int i) const { return this->*Storage::components[i]; }

    constexpr void set(T x, T y, T z)
        requires(N == 3)
    {
        *this = Vector(x, y, z);
    }
    constexpr void set4(T x, T y, T z, T w)
        requires(N == 4)
    {
        *this = Vector(x, y, z, w);
    }
    constexpr void copy(const Vector& from)
        requires(N == 3)
    {
        *this = from;
    }
    constexpr void copy4(const Vector& from)
        requires(N == 4)
    {
        *this = from;
    }

    static constexpr Vector sum(const Vector& a, const Vector& b)
    {
        Vector r;
        for (int i = 0; i < N; ++i)
            r[i] = detail::add(a[i], b[i]);
        return r;
    }
    static constexpr Vector difference(const Vector& a, const Vector& b)
    {
        Vector r;
        for (int i = 0; i < N; ++i)
            r[i] = detail::subtract(a[i], b[i]);
        return r;
    }
    static constexpr Vector sum2(const Vector& a, const Vector& b)
        requires(N == 2)
    {
        return sum(a, b);
    }
    static constexpr Vector difference2(const Vector& a, const Vector& b)
        requires(N == 2)
    {
        return difference(a, b);
    }

    // s × v; scaled and scaleVector differ only in argument order.
    static constexpr Vector scaled(T s, const Vector& v)
    {
        Vector r;
        for (int i = 0; i < N; ++i)
            r[i] = detail::multiply(s, v[i]);
        return r;
    }
    static constexpr Vector scaleVector(const Vector& v, T s) { return scaled(s, v); }
    static constexpr Vector scaled2(T s, const Vector& v)
        requires(N == 2)
    {
        return scaled(s, v);
    }
    static constexpr Vector scaled4(T s, const Vector& v)
        requires(N == 4)
    {
        return scaled(s, v);
    }
    static constexpr Vector scaleVector4(const Vector& v, T s)
        requires(N == 4)
    {
        return scaled(s, v);
    }

    // Component-wise product: colour modulation.
    static constexpr Vector multiply4(const Vector& a, const Vector& b)
        requires(N == 4)
    {
        Vector r;
        for (int i = 0; i < N; ++i)
            r[i] = detail::multiply(a[i], b[i]);
        return r;
    }
    static constexpr Vector divided4(const Vector& v, T s)
        requires(N == 4 && std::floating_point<T>)
    {
        Vector r;
        for (int i = 0; i < N; ++i)
            r[i] = v[i] / s;
        return r;
    }

    constexpr Vector negated() const
    {
        Vector r;
        for (int i = 0; i < N; ++i)
            r[i] = detail::subtract(T{}, (*this)[i]);
        return r;
    }

    constexpr Vector& addAssign(const Vector& b)
    {
        *this = sum(*this, b);
        return *this;
    }
    constexpr Vector& multiplyAssign(T s)
    {
        *this = scaled(s, *this);
        return *this;
    }

    // Summed in component order: ((x·bx + y·by) + z·bz) …
    static constexpr T dot(const Vector& a, const Vector& b)
    {
        T s = detail::multiply(a[0], b[0]);
        for (int i = 1; i < N; ++i)
            s = detail::add(s, detail::multiply(a[i], b[i]));
        return s;
    }
    static constexpr Vector cross(const Vector& a, const Vector& b)
        requires(N == 3 && std::floating_point<T>)
    {
        return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }

    constexpr T lengthSquared() const { return dot(*this, *this); }
    T length() const
        requires std::floating_point<T>
    {
        return std::sqrt(lengthSquared());
    }
    constexpr T lengthSquared2() const
        requires(N == 2)
    {
        return lengthSquared();
    }
    T lengthXY() const
        requires(N == 3 && std::floating_point<T>)
    {
        return std::sqrt(this->x * this->x + this->y * this->y);
    }

    // The normalisations do not test for a zero length: a zero vector
    // yields non-numbers, and callers rely on never passing one.
    void normalize()
        requires std::floating_point<T>
    {
        T inverse = T(1) / length();
        for (int i = 0; i < N; ++i)
            (*this)[i] = (*this)[i] * inverse;
    }
    Vector normalized() const
        requires std::floating_point<T>
    {
        Vector r = *this;
        r.normalize();
        return r;
    }
    void normalizeXY()
        requires(N == 3 && std::floating_point<T>)
    {
        T inverse = T(1) / lengthXY();
        this->x = this->x * inverse;
        this->y = this->y * inverse;
    }

    // Each component truncated toward zero (out of range or NaN gives the
    // most negative int32, as the x86 conversion does).
    Vector<int32_t, 2> truncateToInt2() const
        requires(N == 2 && std::is_same_v<T, float>)
    {
        return {zarn::truncateToInt32(this->x), zarn::truncateToInt32(this->y)};
    }

    // Moves each component toward the target by the frame-rate independent
    // weight of smoothingFactor (elapsed in milliseconds); returns the weight.
    float smoothTowards(const Vector& target, double elapsed, float rate)
        requires std::is_same_v<T, float>
    {
        float f = zarn::smoothingFactor(elapsed, rate);
        for (int i = 0; i < N; ++i)
            (*this)[i] = (*this)[i] + f * (target[i] - (*this)[i]);
        return f;
    }

    friend constexpr bool operator==(const Vector&, const Vector&) = default;
};

using Vector2f = Vector<float, 2>;
using Vector3f = Vector<float, 3>;
using Vector4f = Vector<float, 4>;
using Vector2i = Vector<int32_t, 2>;
using Vector3i = Vector<int32_t, 3>;
using Vector4i = Vector<int32_t, 4>;
using Vector3d = Vector<double, 3>;

// x² + y² in int32, wrapping.
constexpr int32_t lengthSquared2i(const Vector2i& v) { return v.lengthSquared(); }

// As Vector::normalize, in double precision.
inline void normalizeDoubleVector(Vector3d& v) { v.normalize(); }

} // namespace quoral
