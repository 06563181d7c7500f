/*
 * Answers whether a given argument of a called routine is a buffer, by looking the routine up in
 * fixed tables of names. InitBufferRoutineKeys turns the name lists into an array indexed by name
 * key, and IsBufferArgument reads that array. It has to run before the first query, because an
 * empty array makes every query answer false. A name match alone is not enough: the unit that
 * declares the routine must match too, so a routine that merely shares a listed name is not taken
 * for the listed one.
 */
#include "engine/checks/buffer_arguments.h"

#include <array>
#include <string_view>
#include <vector>

#include "engine/model/elements/abs_element.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

// The routines of unit Windows, grouped by the set of argument positions that are buffers (bit n for
// position n), names separated by blanks. Lower case: the name table ignores case anyway.
struct TWindowsGroup {
    // Positions count from 0, so the sixteen bits cover arguments 0 to 15, the same range that
    // IsBufferArgument accepts. For example 0x000A has bits 1 and 3 set: the second and the fourth
    // argument.
    std::uint16_t Positions;
    // Views a string literal, which lives as long as the program, so nothing here owns or frees
    // the text.
    std::string_view Names;
};

// The marked positions are those the routine writes to, not every pointer it takes. readfile has
// 0x000A, for the data at position 1 and the byte count at position 3, while writefile has only
// 0x0008, since its data at position 1 is merely read. Adjacent literals are joined with nothing
// between them, so each piece that another follows must end in a blank; without it the last name
// of one piece and the first name of the next would fuse into one unknown name.
constexpr TWindowsGroup kWindowsGroups[] = {
    {0x0001,
     "movememory copymemory fillmemory zeromemory initializeprocthreadattributelist "
     "createumscompletionlist createumsthreadcontext initializethreadpoolenvironment "
     "waitfordebugevent initializecriticalsection initializecriticalsectionex "
     "initializecriticalsectionandspincount initializesrwlock getsystemtime getsystemtimeasfiletime "
     "getlocaltime getsystemregistryquota getnativesysteminfo getsysteminfo "
     "getcurrentprocessornumberex gettimezoneinformation getdynamictimezoneinformation "
     "queryunbiasedinterrupttime lstrcpy lstrcpya lstrcpyw createtimerqueuetimer initonceinitialize "
     "initializesynchronizationbarrier getmemoryerrorhandlingcapabilities "
     "getphysicallyinstalledsystemmemory getstartupinfo getstartupinfoa getstartupinfow "
     "getprivateprofilesectionnames getprivateprofilesectionnamesa getprivateprofilesectionnamesw "
     "getsystemdirectory getsystemdirectorya getsystemdirectoryw getwindowsdirectory "
     "getwindowsdirectorya getwindowsdirectoryw findfirstvolume findfirstvolumea findfirstvolumew "
     "initializesid initializeacl initializesecuritydescriptor allocatelocallyuniqueid "
     "getcomputername getcomputernamea getcomputernamew getusername getusernamea getusernamew "
     "getcomputernameex getcomputernameexa getcomputernameexw getcurrenthwprofile "
     "getcurrenthwprofilea getcurrenthwprofilew queryperformancecounter queryperformancefrequency "
     "getsystempowerstatus wvsprintf wvsprintfa wvsprintfw wsprintf wsprintfa wsprintfw getmessage "
     "getmessagea getmessagew peekmessage peekmessagea peekmessagew getkeyboardstate getlastinputinfo "
     "getcursorpos getphysicalcursorpos getclipcursor getcaretpos setrect setrectempty copyrect "
     "intersectrect unionrect subtractrect getcursorinfo getuserdefaultlocalename "
     "getsystemdefaultlocalename getconsolealiases getconsolealiasesa getconsolealiasesw "
     "getconsolealiasexes getconsolealiasexesa getconsolealiasexesw getfileversioninfosize "
     "getfileversioninfosizea getfileversioninfosizew getnumahighestnodenumber "},
    {0x0002,
     "virtualquery getbinarytype getbinarytypea getbinarytypew getshortpathname getshortpathnamea "
     "getshortpathnamew getlongpathname getlongpathnamea getlongpathnamew getlongpathnametransacted "
     "getlongpathnametransacteda getlongpathnametransactedw getprocessiocounters "
     "getprocesshandlecount getexitcodeprocess queryprocessaffinityupdatemode queryprocesscycletime "
     "getprocesspriorityboost getthreadgroupaffinity getthreadpriorityboost getexitcodethread "
     "querythreadpoolstackinformation setthreaderrormode getthreadcontext wow64getthreadcontext "
     "getfileinformationbyhandle getfilesize getfilesizeex gethandleinformation getcommconfig "
     "getcommmask getcommproperties getcommmodemstatus getcommtimeouts waitcommevent "
     "getprocessorsystemcycletime queryidleprocessorcycletime systemtimetofiletime "
     "filetimetolocalfiletime localfiletimetofiletime filetimetosystemtime openfile _lread readfileex "
     "getlogicaldrivestrings getlogicaldrivestringsa getlogicaldrivestringsw getmodulefilename "
     "getmodulefilenamea getmodulefilenamew getenvironmentvariable getenvironmentvariablea "
     "getenvironmentvariablew expandenvironmentstrings expandenvironmentstringsa "
     "expandenvironmentstringsw globalgetatomname globalgetatomnamea globalgetatomnamew getatomname "
     "getatomnamea getatomnamew getprofilesection getprofilesectiona getprofilesectionw "
     "getprivateprofilesection getprivateprofilesectiona getprivateprofilesectionw gettemppath "
     "gettemppatha gettemppathw getcurrentdirectory getcurrentdirectorya getcurrentdirectoryw "
     "getdlldirectory getdlldirectorya getdlldirectoryw querydosdevice querydosdevicea "
     "querydosdevicew getcompressedfilesize getcompressedfilesizea getcompressedfilesizew "
     "getcompressedfilesizetransacted getcompressedfilesizetransacteda "
     "getcompressedfilesizetransactedw findfirstfile findfirstfilea findfirstfilew findnextfile "
     "findnextfilea findnextfilew getvolumepathname getvolumepathnamea getvolumepathnamew "
     "getvolumenameforvolumemountpoint getvolumenameforvolumemountpointa "
     "getvolumenameforvolumemountpointw findnextvolume findnextvolumea findnextvolumew "
     "findfirstvolumemountpoint findfirstvolumemountpointa findfirstvolumemountpointw "
     "findnextvolumemountpoint findnextvolumemountpointa findnextvolumemountpointw "
     "getnamedpipeclientcomputername getnamedpipeclientcomputernamea getnamedpipeclientcomputernamew "
     "getfinalpathnamebyhandle getfinalpathnamebyhandlea getfinalpathnamebyhandlew "
     "getnumberofeventlogrecords getoldesteventlogrecord copysid convertsidtostringsid "
     "convertsidtostringsida convertsidtostringsidw convertstringsidtosid convertstringsidtosida "
     "convertstringsidtosidw getaclinformation findfirstfreeace makeselfrelativesd buildcommdcb "
     "buildcommdcba buildcommdcbw getdefaultcommconfig getdefaultcommconfiga getdefaultcommconfigw "
     "getusernameex getusernameexa getusernameexw getcomputerobjectname getcomputerobjectnamea "
     "getcomputerobjectnamew getaspectratiofilterex getbitmapdimensionex getboundsrect getbrushorgex "
     "getclipbox getcurrentpositionex getclipboardformatname getclipboardformatnamea "
     "getclipboardformatnamew chartooem chartooema chartooemw oemtochar oemtochara oemtocharw "
     "chartooembuff chartooembuffa chartooembuffw oemtocharbuff oemtocharbuffa oemtocharbuffw "
     "ansitooem oemtoansi ansitooembuff oemtoansibuff getkeynametext getkeynametexta getkeynametextw "
     "istouchwindow getpointertype getpointercursorid getpointerinfo copyacceleratortable "
     "copyacceleratortablea copyacceleratortablew beginpaint getupdaterect getwindowtext "
     "getwindowtexta getwindowtextw getclientrect getwindowrect getclassname getclassnamea "
     "getclassnamew getwindowthreadprocessid geticoninfo geticoninfoex geticoninfoexa geticoninfoexw "
     "dlgdirselectex dlgdirselectexa dlgdirselectexw dlgdirselectcomboboxex dlgdirselectcomboboxexa "
     "dlgdirselectcomboboxexw getwindowmodulefilename getwindowmodulefilenamea "
     "getwindowmodulefilenamew getwindowinfo gettitlebarinfo getcomboboxinfo realgetwindowclass "
     "realgetwindowclassa realgetwindowclassw getcpinfo lcidtolocalename getconsolealias "
     "getconsolealiasa getconsolealiasw verlanguagename verlanguagenamea verlanguagenamew "
     "wnetgetconnection wnetgetconnectiona wnetgetconnectionw wnetgetresourceparent "
     "wnetgetresourceparenta wnetgetresourceparentw wnetgetnetworkinformation "
     "wnetgetnetworkinformationa wnetgetnetworkinformationw multinetgetconnectionperformance "
     "multinetgetconnectionperformancea multinetgetconnectionperformancew getgestureinfo "
     "activateactctx iswow64process getlogicalprocessorinformationex getnumanodenumberfromhandle "
     "getnumaprocessornode getnumaprocessornodeex getnumanodeprocessormask getnumaavailablememorynode "
     "getnumaavailablememorynodeex getnumaproximitynodeex "},
    {0x0004,
     "virtualqueryex getprocessgroupaffinity getprocessinformation getprocessmitigationpolicy "
     "isprocessinjob allocateuserphysicalpages allocateuserphysicalpagesnuma "
     "setthreadidealprocessorex setthreadgroupaffinity getoverlappedresult getoverlappedresultex "
     "dequeueumscompletionlistitems releasesemaphore setfilepointerex queryidleprocessorcycletimeex "
     "gettimezoneinformationforyear dosdatetimetofiletime getprivateprofilestruct "
     "getprivateprofilestructa getprivateprofilestructw getfileattributesex getfileattributesexa "
     "getfileattributesexw getfileattributestransacted getfileattributestransacteda "
     "getfileattributestransactedw findfirstfiletransacted findfirstfiletransacteda "
     "findfirstfiletransactedw findfirstfileex findfirstfileexa findfirstfileexw duplicatetoken "
     "openprocesstoken privilegecheck getace createprivateobjectsecurity "
     "converttoautoinheritprivateobjectsecurity createprivateobjectsecurityex "
     "getprivateobjectsecurity lookupprivilegevalue lookupprivilegevaluea lookupprivilegevaluew "
     "lookupprivilegename lookupprivilegenamea lookupprivilegenamew getbitmapbits getmetafilebitsex "
     "getoutlinetextmetrics getoutlinetextmetricsa getoutlinetextmetricsw geticmprofile "
     "geticmprofilea geticmprofilew getclassinfo getclassinfoa getclassinfow getclassinfoex "
     "getclassinfoexa getclassinfoexw getdlgitemint getdlgitemtext getdlgitemtexta getdlgitemtextw "
     "gettouchinputinfo getmenustring getmenustringa getmenustringw loadstring loadstringa "
     "loadstringw getscrollbarinfo getcpinfoex getcpinfoexa getcpinfoexw getlocaleinfo getlocaleinfoa "
     "getlocaleinfow getgeoinfo getgeoinfoa getgeoinfow getlocaleinfoex resolvelocalename "
     "wnetenumresource wnetenumresourcea wnetenumresourcew wnetgetuniversalname wnetgetuniversalnamea "
     "wnetgetuniversalnamew getgestureextraargs "},
    {0x0008, "virtualprotect writefile duplicatehandle getprofilestring getprofilestringa getprofilestringw "
             "getprivateprofilestring getprivateprofilestringa getprivateprofilestringw gettempfilename "
             "gettempfilenamea gettempfilenamew openthreadtoken translatename translatenamea translatenamew "
             "getfontdata getpaletteentries getmenubarinfo getalttabinfo getalttabinfoa getalttabinfow "
             "getstringtypea getstringtypew foldstring foldstringa foldstringw normalizestring idntoascii "
             "idntonameprepunicode idntounicode getfileversioninfo getfileversioninfoa getfileversioninfow "},
    {0x0010,
     "virtualprotectex writeprocessmemory deviceiocontrol getproductinfo formatmessage formatmessagea "
     "formatmessagew getdibits getcharacterplacement getcharacterplacementa getcharacterplacementw "
     "getuserobjectsecurity calculatepopupwindowposition multibytetowidechar lcmapstring lcmapstringa "
     "lcmapstringw gettimeformat gettimeformata gettimeformatw getdateformat getdateformata "
     "getdateformatw getnumberformat getnumberformata getnumberformatw getcurrencyformat "
     "getcurrencyformata getcurrencyformatw getstringtypeex getstringtypeexa getstringtypeexw "
     "wnetopenenum wnetopenenuma wnetopenenumw getgestureconfig findactctxsectionstring "
     "findactctxsectionstringa findactctxsectionstringw findactctxsectionguid "},
    {0x0020, "createthread logonuser logonusera logonuserw duplicatetokenex getglyphoutline getglyphoutlinea "
             "getglyphoutlinew broadcastsystemmessageex broadcastsystemmessageexa broadcastsystemmessageexw "
             "getdurationformat "},
    {0x0040, "createremotethread sendmessagetimeout sendmessagetimeouta sendmessagetimeoutw scrolldc "
             "scrollwindowex "},
    {0x0080, "createremotethreadex "},
    {0x0200, "createprocess createprocessa createprocessw "},
    {0x0400, "allocateandinitializesid createprocessasuser createprocessasusera createprocessasuserw "},
    {0x0800, "objectopenauditalarm objectopenauditalarma objectopenauditalarmw "},
    {0x0003, "getcurrentthreadstacklimits createpipe getprocessshutdownparameters "
             "getlogicalprocessorinformation "},
    {0x0005, "getupdatedclipboardformats "},
    {0x0006, "getprocessaffinitymask getprocessworkingsetsize getqueuedcompletionstatus clearcommerror "
             "filetimetodosdatetime getsecuritydescriptorcontrol getsecuritydescriptorowner "
             "getsecuritydescriptorgroup buildcommdcbandtimeouts buildcommdcbandtimeoutsa "
             "buildcommdcbandtimeoutsw wnetgetuser wnetgetusera wnetgetuserw wnetgetprovidername "
             "wnetgetprovidernamea wnetgetprovidernamew "},
    {0x000A, "getqueuedcompletionstatusex readfile getvolumepathnamesforvolumename "
             "getvolumepathnamesforvolumenamea getvolumepathnamesforvolumenamew "},
    {0x0022, "readdirectorychanges readdirectorychangesw "},
    {0x000C, "gettapeparameters initoncebegininitialize getfullpathname getfullpathnamea getfullpathnamew "
             "getfullpathnametransacted getfullpathnametransacteda getfullpathnametransactedw getscrollrange "
             "verqueryvalue verqueryvaluea verqueryvaluew unpackddelparam "},
    {0x0014,
     "queryinformationjobobject queryumsthreadinformation readprocessmemory getkernelobjectsecurity "
     "gettokeninformation getfilesecurity getfilesecuritya getfilesecurityw "
     "lookupprivilegedisplayname lookupprivilegedisplaynamea lookupprivilegedisplaynamew "
     "getuserobjectinformation getuserobjectinformationa getuserobjectinformationw getuilanguageinfo "},
    {0x0018, "backupseek "},
    {0x0028, "transactnamedpipe callnamedpipe callnamedpipea callnamedpipew getcalendarinfo getcalendarinfoa "
             "getcalendarinfow "},
    {0x0048, "backupwrite "},
    {0x0030, "searchpath searchpatha searchpathw adjusttokenprivileges adjusttokengroups "},
    {0x0050, "queryactctxw "},
    {0x0090, "widechartomultibyte "},
    {0x00A0, "wnetuseconnection wnetuseconnectiona wnetuseconnectionw "},
    {0x6000, "accesscheckbytyperesultlistandauditalarm accesscheckbytyperesultlistandauditalarma "
             "accesscheckbytyperesultlistandauditalarmw "},
    {0x0007, "getsystemtimes getsystemtimeadjustment "},
    {0x000B, "wnetgetlasterror wnetgetlasterrora wnetgetlasterrorw "},
    {0x000E, "getprocessworkingsetsizeex getfiletime getdiskfreespaceex getdiskfreespaceexa "
             "getdiskfreespaceexw getsecuritydescriptordacl getsecuritydescriptorsacl "},
    {0x001A, "checknamelegaldos8dot3 checknamelegaldos8dot3a checknamelegaldos8dot3w "},
    {0x004A, "backupread "},
    {0x001C, "gettapeposition "},
    {0x0054, "lookupaccountsid lookupaccountsida lookupaccountsidw lookupaccountname lookupaccountnamea "
             "lookupaccountnamew "},
    {0x0068, "readeventlog readeventloga readeventlogw "},
    {0x00D0, "accesscheck "},
    {0x0680, "accesscheckbytype "},
    {0x0700, "accesscheckandauditalarm accesscheckandauditalarma accesscheckandauditalarmw "},
    {0xE000,
     "accesscheckbytypeandauditalarm accesscheckbytypeandauditalarma accesscheckbytypeandauditalarmw "},
    {0x001E, "getprocesstimes getthreadtimes getnamedpipeinfo getmailslotinfo getdiskfreespace "
             "getdiskfreespacea getdiskfreespacew "},
    {0x003A, "peeknamedpipe "},
    {0x06C0, "accesscheckbytyperesultlist "},
    {0x003E, "getnamedpipehandlestate getnamedpipehandlestatea getnamedpipehandlestatew "},
    {0x007A, "getvolumeinformation getvolumeinformationa getvolumeinformationw "},
    {0x02AA, "makeabsolutesd "},
};

// The other units, each with the one position at which its routines take a buffer.
struct TUnitTable {
    // Written without any scope prefix, because it is compared with the result of
    // ModuleNameWithoutUnitScope.
    std::string_view Unit;
    // Counts from 0 and is a plain index, not a bit mask as in the Windows groups: 2 means the
    // third argument.
    std::int32_t Position;
    // Separated by blanks as in the Windows groups, since the same ForEachName splits both.
    std::string_view Names;
};

// A row is known elsewhere by its index plus one: SysUtils stands at index 3, so its routines
// carry the number 4. Rows can change order freely, because the numbers are worked out anew from
// this array at each initialization. The size is spelled out, so a new row also needs a higher
// count: too many rows do not compile, while a count that is too high adds rows with an empty unit
// name.
constexpr std::array<TUnitTable, 5> kUnitTables{{
    {"SHFolder", 4, "shgetfolderpath shgetfolderpatha shgetfolderpathw"},
    {"ShlObj", 1, "shgetspecialfolderpath shgetspecialfolderpatha shgetspecialfolderpathw"},
    {"ShLwApi", 0, "pathcanonicalize pathcanonicalizea pathcanonicalizew"},
    {"SysUtils", 0, "floattotext floattotextfmt strcat strcopy strecopy strlcat strlcopy strpcopy strplcopy"},
    {"FileCtrl", 2, "selectdirectory"},
}};

// What a name key stands for: its buffer positions in unit Windows, and the other unit table (1-based,
// 0 for none) that lists it.
struct TBufferRoutine {
    // Stays 0 for a name that no Windows group lists. It is kept apart from UnitTable, so a name
    // listed both for Windows and for another unit would keep both facts.
    std::uint16_t WindowsPositions = 0;
    // Holds a single number, so a name can belong to at most one of the other units; if two of
    // them listed it, the later row would win.
    std::uint8_t UnitTable = 0;
};

// Indexed by name key, up to the highest key listed. The names are interned at the start of a run, so
// their keys are small and dense and the array stays short. Written by InitBufferRoutineKeys on the
// analysis thread before parsing, only read afterwards (also by the expression workers); one run at a
// time.
std::vector<TBufferRoutine>& BufferRoutines() {
    // Created empty on the first call and shared by the initialization and the queries. Until it
    // is filled, no key lies within its size.
    static std::vector<TBufferRoutine> routines;
    return routines;
}

// Returns the entry for a key and grows the array when the key lies beyond its end. The key serves
// directly as the index, so it must not be negative. The reference holds only until the next call
// that grows the array, as resizing may move the entries; callers therefore use it at once and do
// not keep it.
TBufferRoutine& RoutineOfKey(std::vector<TBufferRoutine>& Routines, std::int32_t Key) {
    const auto at = static_cast<std::size_t>(Key);
    // With an empty array, key 7 makes the size 8. Entries 0 to 6 come into being with both fields
    // 0, which reads as "listed nowhere", so gaps between listed keys need no separate marker.
    if (at >= Routines.size()) Routines.resize(at + 1);
    return Routines[at];
}

// Calls F once for each name in a blank-separated list, in order. Leading, trailing and doubled
// blanks are skipped, and an empty list gives no calls. The view passed to F points into Names.
template <class Fn> void ForEachName(std::string_view Names, Fn&& F) {
    std::size_t pos = 0;
    while (pos < Names.size()) {
        // When no blank is left, find gives npos, which the minimum turns into the end of the
        // text. Unclamped, the end + 1 below would wrap to 0 and the loop would start over
        // forever.
        const std::size_t end = std::min(Names.find(' ', pos), Names.size());
        // An empty stretch between blanks is no name. In "ab  cd" the passes find "ab" at 0 to 2,
        // nothing at 3, and "cd" at 4 to 6.
        if (end > pos) F(Names.substr(pos, end - pos));
        // Steps over the blank. After a last name without a trailing blank this lands one past the
        // size, which the loop condition still ends correctly.
        pos = end + 1;
    }
}

} // namespace

// Fills the array from both sets of tables. It can be called again for a new run and then builds
// everything afresh.
void InitBufferRoutineKeys() {
    auto& routines = BufferRoutines();
    // Drops the entries of an earlier run, whose keys may stand for other names now. The entries
    // that grow back start at zero, which the |= below relies on.
    routines.clear();
    for (const TWindowsGroup& group : kWindowsGroups)
        ForEachName(group.Names, [&](std::string_view name) {
            // Or-ing rather than assigning lets a name that stood in several groups collect the
            // positions of all of them: 0x0002 and 0x0008 would give 0x000A.
            RoutineOfKey(routines, InternName(name)).WindowsPositions |= group.Positions;
        });
    for (std::size_t t = 0; t < kUnitTables.size(); ++t)
        ForEachName(kUnitTables[t].Names, [&](std::string_view name) {
            // The index is stored plus one so that 0 stays free for "no table". Five rows give 1
            // to 5, well within eight bits.
            RoutineOfKey(routines, InternName(name)).UnitTable = static_cast<std::uint8_t>(t + 1);
        });
}

// Sub is the element of the called routine and ArgIndex the argument's position, counted from 0.
// The answer is false whenever the routine, its unit or the position is not listed, so false also
// covers "unknown".
bool IsBufferArgument(const TAbsElement* Sub, std::int32_t ArgIndex) {
    if (!Sub) return false;
    // Sixteen positions are all the mask can hold. The check also keeps the shift below within
    // bounds, as shifting by a negative count or by the full width of the type is undefined.
    if (ArgIndex < 0 || ArgIndex > 15) return false;
    // The name first: most routines are listed nowhere, and the unit name costs a string.
    const auto& routines = BufferRoutines();
    // A negative key becomes a huge unsigned value here, so the single size check below turns it
    // away together with keys beyond the last listed one.
    const auto key = static_cast<std::size_t>(Sub->NameKey());
    if (key >= routines.size()) return false;
    const TBufferRoutine& routine = routines[key];
    // The key lies within the array but belongs to a name that is in no table, one of the gaps
    // left when the array grew.
    if (routine.WindowsPositions == 0 && routine.UnitTable == 0) return false;
    const std::string unit = Sub->ModuleNameWithoutUnitScope();
    // The Windows answer is final, whether the bit is set or not. With the mask 0x000A, position 1
    // shifts it to 5, whose lowest bit is 1, so the argument is a buffer; position 2 shifts it to
    // 2, whose lowest bit is 0, so it is not.
    if (SameTextAscii(unit, "Windows")) return ((routine.WindowsPositions >> ArgIndex) & 1u) != 0;
    // The first row whose unit matches decides, which is enough as the unit names differ. The
    // position and the stored number must both fit: strcopy in SysUtils is row 3 with number 4, so
    // argument 0 is a buffer and argument 1 is not. A routine named pathcanonicalize in SysUtils
    // carries number 3, not 4, and gives false.
    for (std::size_t t = 0; t < kUnitTables.size(); ++t)
        if (SameTextAscii(unit, kUnitTables[t].Unit))
            return ArgIndex == kUnitTables[t].Position && routine.UnitTable == t + 1;
    // Reached when the name is listed but its unit is neither Windows nor in the table, such as a
    // program's own routine called zeromemory.
    return false;
}

} // namespace rux
