// Generated Delphi units for the flow checks: routines of a chosen length and number of branching
// statements (if, case, while, for, repeat, try), nested to a chosen depth, whose statements set, read,
// create, free and pass locals in the ways the checks judge, including calls of a routine of a unit that
// is not found. The same shape and seed give the same text. Used by the determinism test of the flow
// checks and by their benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rux::test {

struct TFlowProgramShape {
    int Lines = 200;   // statements of each generated routine's body, about
    int Branches = 20; // branching statements in each routine
    int MaxDepth = 4;  // nesting of branching statements
    int Routines = 1;  // routines per unit
    std::uint32_t Seed = 1;
};

class TFlowProgramWriter {
public:
    explicit TFlowProgramWriter(const TFlowProgramShape& Shape) : FShape(Shape), FRandom(Shape.Seed) {}

    // One unit: a small class, helpers, and Shape.Routines routines Run<Unit>_<n>.
    std::string UnitText(std::string_view Name) {
        FText.clear();
        Line("unit " + std::string(Name) + ";");
        Line("");
        Line("interface");
        Line("");
        for (int r = 0; r < FShape.Routines; ++r)
            Line("procedure " + RoutineName(Name, r) + ";");
        Line("");
        Line("implementation");
        Line("");
        Line("uses");
        Line("  SysUtils, Missing;");
        Line("");
        Line("type");
        Line("  TItem = class");
        Line("    procedure Work;");
        Line("  end;");
        Line("");
        Line("procedure TItem.Work;");
        Line("begin");
        Line("end;");
        Line("");
        Line("function Cond(N: Integer): Boolean;");
        Line("begin");
        Line("  Result := N mod 3 = 0;");
        Line("end;");
        Line("");
        Line("procedure Take(var V: Integer);");
        Line("begin");
        Line("  V := V + 1;");
        Line("end;");
        for (int r = 0; r < FShape.Routines; ++r)
            Routine(RoutineName(Name, r));
        Line("");
        Line("end.");
        return FText;
    }

    static std::string RoutineName(std::string_view Unit, int N) {
        return "Run" + std::string(Unit) + "_" + std::to_string(N);
    }

    // A program that uses the units and calls every routine; the units and the program are written into
    // Folder, and the program's path is returned.
    static std::filesystem::path WriteProject(const std::filesystem::path& Folder, int Units,
                                              const TFlowProgramShape& Shape) {
        std::filesystem::create_directories(Folder);
        std::string program = "program Flow;\n\nuses\n";
        std::string calls;
        for (int u = 0; u < Units; ++u) {
            const std::string name = "Flow" + std::to_string(u);
            TFlowProgramShape shape = Shape;
            shape.Seed = Shape.Seed * 7919u + static_cast<std::uint32_t>(u);
            TFlowProgramWriter writer(shape);
            std::ofstream(Folder / (name + ".pas")) << writer.UnitText(name);
            program += "  " + name + (u + 1 < Units ? ",\n" : ";\n");
            for (int r = 0; r < Shape.Routines; ++r)
                calls += "  " + RoutineName(name, r) + ";\n";
        }
        program += "\nbegin\n" + calls + "end.\n";
        std::filesystem::path main = Folder / "Flow.dpr";
        std::ofstream(main) << program;
        return main;
    }

private:
    static constexpr int kInts = 10;
    static constexpr int kStrings = 4;
    static constexpr int kItems = 4;

    void Line(const std::string& Text) {
        FText += Text;
        FText += '\n';
    }
    // One line of the body at the current depth, from its parts (appended one by one).
    void Stmt(std::initializer_list<std::string_view> Parts) {
        FText.append(2 * (static_cast<std::size_t>(FDepth) + 1), ' ');
        for (const std::string_view part : Parts)
            FText += part;
        FText += '\n';
    }
    int Pick(int N) { return static_cast<int>(FRandom() % static_cast<std::uint32_t>(N)); }
    // A name of one of the locals of a kind: a letter and a digit.
    std::string Named(char Letter, int Count) {
        std::string name(2, Letter);
        name[1] = static_cast<char>('0' + Pick(Count));
        return name;
    }
    std::string Int() { return Named('I', kInts); }
    std::string Str() { return Named('S', kStrings); }
    std::string Item() { return Named('O', kItems); }

    void Simple() {
        switch (Pick(14)) {
        case 0:
            Stmt({Int(), " := ", Int(), " + ", std::to_string(Pick(9)), ";"});
            break;
        case 1:
            Stmt({"WriteLn(", Int(), ", ", Str(), ");"});
            break;
        case 2:
            Stmt({Str(), " := ", Str(), " + 'x';"});
            break;
        case 3:
            Stmt({Item(), " := TItem.Create;"});
            break;
        case 4:
            Stmt({Item(), ".Work;"});
            break;
        case 5:
            Stmt({Item(), ".Free;"});
            break;
        case 6:
            Stmt({"Take(", Int(), ");"});
            break;
        case 7:
            Stmt({"Fill(", Int(), ");"});
            break;
        case 8:
            Stmt({"A[", std::to_string(Pick(12)), "] := ", Int(), ";"});
            break;
        case 9:
            Stmt({"Flag := ", Int(), " > ", Int(), ";"});
            break;
        case 10:
            Stmt({Int(), " := ", std::to_string(Pick(20)), ";"});
            break;
        case 11:
            Stmt({"if Cond(", Int(), ") then Exit;"});
            break;
        case 12:
            Stmt({Item(), " := nil;"});
            break;
        default:
            Stmt({"Inc(", Int(), ");"});
            break;
        }
    }

    // Opens one branching statement; the kind decides how it is closed.
    void Open() {
        const int kind = Pick(7);
        FKinds.push_back(kind);
        switch (kind) {
        case 0:
            Stmt({"if Cond(", Int(), ") then"});
            Stmt({"begin"});
            break;
        case 1:
            Stmt({"while Cond(", Int(), ") do"});
            Stmt({"begin"});
            break;
        case 2:
            Stmt({"for K", std::to_string(FDepth), " := 0 to ", Int(), " do"});
            Stmt({"begin"});
            break;
        case 3:
            Stmt({"repeat"});
            break;
        case 4:
            Stmt({"try"});
            break;
        case 5:
            Stmt({"case ", Int(), " of"});
            Stmt({"0:"});
            Stmt({"begin"});
            break;
        default:
            Stmt({"if Cond(", Int(), ") then"});
            Stmt({"begin"});
            break;
        }
        ++FDepth;
    }

    void Close() {
        --FDepth;
        const int kind = FKinds.back();
        FKinds.pop_back();
        switch (kind) {
        case 0:
            Stmt({"end"});
            Stmt({"else"});
            Stmt({"  ", Int(), " := 1;"});
            break;
        case 3:
            Stmt({"until Cond(", Int(), ");"});
            break;
        case 4:
            Stmt({"finally"});
            Stmt({"  WriteLn(", Int(), ");"});
            Stmt({"end;"});
            break;
        case 5:
            Stmt({"end;"});
            Stmt({"1: ", Int(), " := 2;"});
            Stmt({"else"});
            Stmt({"  WriteLn(", Int(), ");"});
            Stmt({"end;"});
            break;
        case 6:
            Stmt({"end;"});
            Stmt({"try"});
            Stmt({"  ", Int(), " := 3;"});
            Stmt({"except"});
            Stmt({"  raise;"});
            Stmt({"end;"});
            break;
        default:
            Stmt({"end;"});
            break;
        }
    }

    void Routine(const std::string& Name) {
        Line("");
        Line("procedure " + Name + ";");
        Line("var");
        std::string ints = "  I0";
        for (int i = 1; i < kInts; ++i)
            ints += ", I" + std::to_string(i);
        Line(ints + ": Integer;");
        std::string loops = "  K0";
        for (int d = 1; d < FShape.MaxDepth; ++d)
            loops += ", K" + std::to_string(d);
        Line(loops + ": Integer;");
        Line("  S0, S1, S2, S3: string;");
        Line("  O0, O1, O2, O3: TItem;");
        Line("  A: array[0..9] of Integer;");
        Line("  Flag: Boolean;");
        Line("begin");
        FDepth = 0;
        int branches = FShape.Branches;
        const int lines = FShape.Lines;
        // Spread the branching statements over the body; each one holds a few statements.
        const int every = branches > 0 ? std::max(1, lines / (branches + 1)) : lines + 1;
        for (int n = 0; n < lines; ++n) {
            if (branches > 0 && n % every == every - 1) {
                while (FDepth >= FShape.MaxDepth)
                    Close();
                Open();
                --branches;
            } else if (FDepth > 0 && Pick(every + 2) == 0) {
                Close();
            } else {
                Simple();
            }
        }
        while (FDepth > 0)
            Close();
        Line("  WriteLn(Flag, A[0]);");
        Line("end;");
    }

    TFlowProgramShape FShape;
    std::mt19937 FRandom;
    std::string FText;
    int FDepth = 0;
    std::vector<int> FKinds;
};

} // namespace rux::test
